#pragma once

#include "query/queryrecords.h"
#include "widgets/captioncolumncell.h"

// A row of my business: the kept number over the save time, each after its caption; the
// captions follow the record's kind.
class YwCell final : public CaptionColumnCell
{
    Q_OBJECT
public:
    explicit YwCell(const QString &reuseIdentifier = QStringLiteral("Cell"),
                    QWidget *parent = nullptr);

    QLabel *title1() const { return caption(0); }
    QLabel *title2() const { return caption(1); }
    QLabel *status() const { return value(0); }
    QLabel *Num() const { return value(1); }

    void settitle1(const QString &title1, const QString &title2);
    void setData(const YwModel &record);
};
