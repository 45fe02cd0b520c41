#pragma once

#include "platform/ui/table/tableviewcell.h"

#include <QList>

class QLabel;

// A row of caption/value pairs stacked in equal heights: the captions form a column 10 from
// the left, a fraction of the cell's width wide; each value runs from its caption's right
// edge to `rightInset` before the cell's right edge. The appointment rows (three pairs) and
// the business-record rows (two pairs, 30 kept free on the right) are such cells.
class CaptionColumnCell : public TableViewCell
{
    Q_OBJECT
public:
    CaptionColumnCell(int pairs,
                      const QString &reuseIdentifier,
                      qreal captionFraction = 0.25,
                      int rightInset = 0,
                      QWidget *parent = nullptr);

    int pairCount() const { return int(m_captions.size()); }
    QLabel *caption(int index) const;
    QLabel *value(int index) const;
    void setCaptions(const QStringList &captions);
    // Missing values leave their labels empty.
    void setValues(const QStringList &values);

protected:
    void layoutSubviews() override;

private:
    QList<QLabel *> m_captions;
    QList<QLabel *> m_values;
    qreal m_fraction;
    int m_rightInset;
};
