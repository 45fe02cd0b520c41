/*
 * One row of my business in a two-row caption column: settitle1 sets the captions and setData sets
 * the values, the record's number first and its time second.
 */
#include "ywcell.h"

#include <QLabel>

YwCell::YwCell(const QString &reuseIdentifier, QWidget *parent)
    : CaptionColumnCell(2, reuseIdentifier, 0.25, 30, parent)
{
    // Only the second value, the time, gets the grey text colour.
    QPalette pal = Num()->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgbF(0.298f, 0.298f, 0.298f));
    Num()->setPalette(pal);
}

void YwCell::settitle1(const QString &title1, const QString &title2)
{
    setCaptions({title1, title2});
}

void YwCell::setData(const YwModel &record)
{
    setValues({record.bussId, record.time});
}
