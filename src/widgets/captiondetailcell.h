#pragma once

#include "platform/ui/table/tableviewcell.h"

#include <QColor>

class QLabel;

// A caption over a detail text that wraps at characters: the guide and address rows (blue
// caption, detail 50 in from the left in the 16-point font), the unused two-label details
// row, and the exit-entry record rows (detail aligned right). The row's height comes from the
// table; the detail takes what the caption leaves.
class CaptionDetailCell : public TableViewCell
{
    Q_OBJECT
public:
    struct Layout
    {
        QColor titleColor;     // invalid: the default text colour
        int titleTop = 5;      // the caption's top in the cell
        int titleHeight = -1;  // -1: the caption's own height
        int detailGap = 10;    // between the caption's bottom and the detail's top
        int detailLeft = 50;   // from the cell's left edge
        int detailBottom = 15; // kept free under the detail
        int detailFontPx = 16; // 0: the default font
        Qt::Alignment detailAlignment = Qt::AlignLeft | Qt::AlignTop;

        // Guide details and service addresses: caption in red 0, green 128, blue 255.
        static Layout guide();
        // The two-label details row: a 30-high caption on the top edge, the detail below.
        static Layout details();
        // Exit-entry records: a one-line caption on the top edge, the detail 5 below it,
        // right-aligned, 10 from either side, down to the bottom edge.
        static Layout stacked();
    };

    CaptionDetailCell(const Layout &layout,
                      const QString &reuseIdentifier,
                      Style style = Style::Default,
                      QWidget *parent = nullptr);

    QLabel *titleLab() const { return m_title; }
    QLabel *detailLab() const { return m_detail; }
    void setTitle(const QString &title);
    void setDetail(const QString &detail);

protected:
    void layoutSubviews() override;

private:
    Layout m_layout;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
};
