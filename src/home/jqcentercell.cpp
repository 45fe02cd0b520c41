/*
 * Builds a two-line table row for a police-alert record: the first line joins the upload time and
 * the department, and the second shows the title in dark grey.
 */
#include "jqcentercell.h"

#include "newscells.h"

#include "platform/ui/controls/truncatinglabel.h"

JQcenterCell::JQcenterCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    m_status = NewsCells::line(contentView(), "status");
    m_num = NewsCells::line(contentView(), "Num");
    QPalette palette = m_num->palette();
    // 0.298 on each channel is about 76 of 255, a dark grey.
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.298f, 0.298f, 0.298f));
    m_num->setPalette(palette);
}

QString JQcenterCell::firstLine(const newsModel &news)
{
    // Example: an upload time of "09:30" and a department of "交警" give "09:30[交警]".
    return QStringLiteral("%1[%2]").arg(NewsRecords::text(news.uploadtime),
                                        NewsRecords::text(news.dept));
}

void JQcenterCell::setData(const newsModel &news)
{
    m_status->setText(firstLine(news));
    m_num->setText(NewsRecords::text(news.title));
}

void JQcenterCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // m_status is null if a layout runs before the constructor body has created the labels.
    if (m_status)
        NewsCells::stackTwoLines(this, m_status, m_num, 10, 30);
}
