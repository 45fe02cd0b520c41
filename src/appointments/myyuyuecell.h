#pragma once

#include "query/queryrecords.h"
#include "widgets/captioncolumncell.h"

// A row of my appointments: "预约信息:", "预约编号:" and "预约时间:" in a column a quarter of
// the row wide, each followed by the record's information, number and time.
class MyYuYueCell final : public CaptionColumnCell
{
    Q_OBJECT
public:
    explicit MyYuYueCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *status() const { return caption(0); }
    QLabel *Num() const { return caption(1); }
    QLabel *time() const { return caption(2); }
    QLabel *statusLab() const { return value(0); }
    QLabel *NumLab() const { return value(1); }
    QLabel *timeLab() const { return value(2); }

    const YuYueModel &data() const { return m_data; }
    void setData(const YuYueModel &data);

private:
    YuYueModel m_data;
};
