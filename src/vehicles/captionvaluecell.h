#pragma once

#include "platform/ui/controls/boundedtextlabel.h"

#include "platform/ui/table/tableviewcell.h"

// A row of a details table: a caption at the left (10 points in, a fraction of the width)
// and its value from the caption's right edge to 10 points before the cell's right edge, on
// as many lines as the row's height holds.
class CaptionValueCell : public TableViewCell
{
    Q_OBJECT
public:
    CaptionValueCell(const QString &reuseIdentifier,
                     qreal captionFraction,
                     Qt::Alignment valueAlign);

    QLabel *label01() const { return m_caption; }
    BoundedTextLabel *label04() const { return m_value; }
    void setTexts(const QString &caption, const QString &value);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_caption = nullptr;
    BoundedTextLabel *m_value = nullptr;
    qreal m_fraction;
};

// A row of the driving-licence details: caption 0.4 of the width, value right-aligned.
class JZViewCell final : public CaptionValueCell
{
    Q_OBJECT
public:
    explicit JZViewCell(const QString &reuseIdentifier);
};
