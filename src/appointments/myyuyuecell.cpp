/*
 * Fills a three-row caption column, a quarter of the row wide, with fixed captions and each
 * record's message, number and time.
 */
#include "myyuyuecell.h"

MyYuYueCell::MyYuYueCell(const QString &reuseIdentifier, QWidget *parent)
    : CaptionColumnCell(3, reuseIdentifier, 0.25, 0, parent)
{
    setCaptions(
        {QStringLiteral("预约信息:"), QStringLiteral("预约编号:"), QStringLiteral("预约时间:")});
}

void MyYuYueCell::setData(const YuYueModel &data)
{
    m_data = data;
    setValues({data.msg, data.billId, data.billTime});
}
