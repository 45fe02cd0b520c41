/*
 * Lays out a fixed number of caption/value label pairs in equal horizontal bands of the cell. The
 * constructor creates the pairs once, and setCaptions and setValues fill them by index.
 * layoutSubviews recomputes every band's geometry from the cell's current size.
 */
#include "captioncolumncell.h"

#include "platform/ui/controls/truncatinglabel.h"

namespace {
// Plain text format means a caption is never read as rich text.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

CaptionColumnCell::CaptionColumnCell(int pairs,
                                     const QString &reuseIdentifier,
                                     qreal captionFraction,
                                     int rightInset,
                                     QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_fraction(captionFraction)
    , m_rightInset(rightInset)
{
    for (int i = 0; i < pairs; ++i) {
        m_captions.append(plainLabel(this));
        // The row does not grow: a long value ends in "…" (unless a row lets it wrap).
        m_values.append(new TruncatingLabel(this));
    }
}

QLabel *CaptionColumnCell::caption(int index) const
{
    // QList::value returns nullptr for an index out of range instead of failing.
    return m_captions.value(index);
}

QLabel *CaptionColumnCell::value(int index) const
{
    return m_values.value(index);
}

void CaptionColumnCell::setCaptions(const QStringList &captions)
{
    // Only as many captions as the cell has pairs are set, and extra strings are ignored.
    for (int i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(captions.value(i));
}

void CaptionColumnCell::setValues(const QStringList &values)
{
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(values.value(i));
}

void CaptionColumnCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // With no pairs, the band height below would be a division by zero.
    if (m_captions.isEmpty())
        return;
    const int captionWidth = qRound(width() * m_fraction);
    // The band height stays fractional, and each edge is rounded separately so bands meet with no
    // gap or overlap. Height 100 with three pairs gives tops 0, 33, 67 and bottoms 33, 67, 100.
    const qreal rowHeight = qreal(height()) / m_captions.size();
    for (int i = 0; i < m_captions.size(); ++i) {
        const int top = qRound(i * rowHeight);
        const int bottom = qRound((i + 1) * rowHeight);
        m_captions[i]->setGeometry(10, top, captionWidth, bottom - top);
        const int left = 10 + captionWidth;
        m_values[i]->setGeometry(left, top, width() - m_rightInset - left, bottom - top);
        // Raised so the labels stack above the cell's other children.
        m_captions[i]->raise();
        m_values[i]->raise();
    }
}
