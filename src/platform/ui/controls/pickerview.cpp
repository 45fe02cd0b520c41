/*
 * Shows each component as a QListWidget, laid side by side, and the current row is the selected
 * one. m_silent turns off didSelectRow while the code itself changes rows, so only a user's choice
 * emits. setComponents reuses the lists it already has, and setComponent refills one list while
 * keeping its selection in range.
 */
#include "platform/ui/controls/pickerview.h"

#include "platform/ui/controls/truncatinglabel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace {

// A wheel's row: as wide as the wheel, whatever its title, and a long title shows its start,
// ending in "…". Only as much of the title as the row can show is laid out.
class WheelRow final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // No width of its own: a list that does not wrap makes its rows as wide as itself.
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Elided to the row's own width; qMax keeps that width at least 1 for an empty or negative
        // rect.
        option->text = TruncatingLabel::elidedLine(
            option->text, option->font, qMax(1, option->rect.width()));
    }
};

} // namespace

PickerView::PickerView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void PickerView::setComponents(const QList<QStringList> &components)
{
    while (m_lists.size() > components.size())
        delete m_lists.takeLast();
    while (m_lists.size() < components.size()) {
        auto *list = new QListWidget(this);
        list->setFrameShape(QFrame::NoFrame);
        // A wheel turns, it does not scroll sideways: a long row ends in "…".
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setItemDelegate(new WheelRow(list));
        list->setStyleSheet(QStringLiteral("QListWidget { font-size: 18px; } "
                                           "QListWidget::item { min-height: 36px; } "
                                           "QListWidget::item:selected { background: #e5e5ea; "
                                           "color: black; }"));
        // The index captured below stays correct because lists are removed only from the end.
        const int component = int(m_lists.size());
        connect(list, &QListWidget::currentRowChanged, this, [this, component](int row) {
            // The row is -1 while a list is cleared or empty, and that is not a pick.
            if (!m_silent && row >= 0)
                Q_EMIT didSelectRow(row, component);
        });
        layout()->addWidget(list);
        m_lists.append(list);
    }
    for (int i = 0; i < components.size(); ++i)
        setComponent(i, components.at(i));
}

void PickerView::setComponent(int component, const QStringList &rows)
{
    if (component < 0 || component >= m_lists.size())
        return;
    QListWidget *list = m_lists[component];
    // The old row is kept and clamped: a day wheel on row 30 refilled with 28 rows lands on row
    // 27.
    const int keep = list->currentRow();
    // clear() and setCurrentRow both change the current row; silence keeps those changes from
    // reading as the user's pick.
    m_silent = true;
    list->clear();
    for (const QString &row : rows) {
        auto *item = new QListWidgetItem(row);
        item->setTextAlignment(Qt::AlignCenter);
        list->addItem(item);
    }
    list->setCurrentRow(rows.isEmpty() ? -1 : qBound(0, keep, int(rows.size()) - 1));
    m_silent = false;
}

int PickerView::numberOfRows(int component) const
{
    // An unknown component has 0 rows; for it, selectedRow gives -1 and titleForRow gives an empty
    // string.
    return component >= 0 && component < m_lists.size() ? m_lists[component]->count() : 0;
}

QString PickerView::titleForRow(int row, int component) const
{
    if (component < 0 || component >= m_lists.size())
        return {};
    QListWidgetItem *item = m_lists[component]->item(row);
    return item ? item->text() : QString();
}

int PickerView::selectedRow(int component) const
{
    return component >= 0 && component < m_lists.size() ? m_lists[component]->currentRow() : -1;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    Q_UNUSED(animated)
    if (component < 0 || component >= m_lists.size())
        return;
    // Silent, so setting a row from code, even inside a didSelectRow handler, emits nothing and
    // cannot loop.
    m_silent = true;
    m_lists[component]->setCurrentRow(row);
    // Centred, as a wheel shows its chosen row in the middle.
    m_lists[component]->scrollToItem(m_lists[component]->item(row),
                                     QAbstractItemView::PositionAtCenter);
    m_silent = false;
}
