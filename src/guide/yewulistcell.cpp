#include "yewulistcell.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/table/tableview.h"

YeWuListCell::YeWuListCell(QWidget *parent)
    : TableViewCell(Style::Default, Identifier, parent)
{
    // The whole lines the row holds, the last ending in "…" where the name goes on.
    m_title = new BoundedTextLabel(contentView());
    m_title->setObjectName(QStringLiteral("UTit"));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // After the label: setting the accessory lays the cell out.
    setAccessoryType(Accessory::DisclosureIndicator);
}

YeWuListCell *YeWuListCell::dequeue(TableView *table, const QString &text)
{
    auto *cell = qobject_cast<YeWuListCell *>(table->dequeueReusableCell(Identifier));
    if (!cell)
        cell = new YeWuListCell;
    cell->setData(text);
    return cell;
}

void YeWuListCell::setData(const QString &text)
{
    m_title->setText(text);
}

void YeWuListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    m_title->setGeometry(contentView()->rect().adjusted(8, 8, -8, -8));
}
