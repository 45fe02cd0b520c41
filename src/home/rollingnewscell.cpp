/*
 * Shows a rolling notice as two stacked lines. The constructor makes both labels in the content
 * view, setModel() fills them from a record, and layoutSubviews() stacks them with 10-point
 * spacing values through the shared helper.
 */
#include "rollingnewscell.h"

#include "newscells.h"

#include "platform/ui/controls/truncatinglabel.h"

RollingNewsCell::RollingNewsCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    m_label01 = NewsCells::line(contentView(), "label01");
    m_label02 = NewsCells::line(contentView(), "label02");
}

QString RollingNewsCell::firstLine(const newsModel &news)
{
    // For uploadtime "09:30" and type "通知" the line reads "09:30【通知】".
    return QStringLiteral("%1【%2】")
        .arg(NewsRecords::text(news.uploadtime), NewsRecords::text(news.type));
}

void RollingNewsCell::setModel(const newsModel &news)
{
    m_label01->setText(NewsCells::lineText(firstLine(news)));
    m_label02->setText(NewsCells::lineText(NewsRecords::text(news.title)));
}

void RollingNewsCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Stacking is skipped while the labels do not exist yet.
    if (m_label01)
        NewsCells::stackTwoLines(this, m_label01, m_label02, 10, 10);
}
