#include "platform/ui/controls/truncatinglabel.h"

#include <QPainter>

TruncatingLabel::TruncatingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

TruncatingLabel::TruncatingLabel(int pixelSize, const QColor &color, QWidget *parent)
    : TruncatingLabel(parent)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setTextColor(color);
}

void TruncatingLabel::setTextColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TruncatingLabel::setShrinksToFit(bool on)
{
    m_shrinks = on;
    update();
}

QString TruncatingLabel::oneLine() const
{
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QFont TruncatingLabel::shownFont() const
{
    QFont shown = font();
    if (!m_shrinks)
        return shown;
    const int room = contentsRect().width();
    const int needed = QFontMetrics(shown).horizontalAdvance(oneLine());
    if (needed <= room || needed <= 0)
        return shown;
    // A size in pixels or in points, whichever the font was given in.
    const bool inPixels = shown.pixelSize() > 0;
    const qreal size = inPixels ? shown.pixelSize() : shown.pointSizeF();
    const qreal scale = qMax(0.5, qreal(room) / needed);
    for (qreal fitted = size * scale; fitted >= size / 2; fitted -= 0.5) {
        if (inPixels)
            shown.setPixelSize(qMax(1, int(fitted)));
        else
            shown.setPointSizeF(fitted);
        if (QFontMetrics(shown).horizontalAdvance(oneLine()) <= room)
            break;
    }
    return shown;
}

QString TruncatingLabel::shownText() const
{
    return QFontMetrics(shownFont()).elidedText(oneLine(), Qt::ElideRight, contentsRect().width());
}

QSize TruncatingLabel::minimumSizeHint() const
{
    if (wordWrap())
        return QLabel::minimumSizeHint();
    return {0, fontMetrics().height()};
}

void TruncatingLabel::paintEvent(QPaintEvent *event)
{
    if (wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(shownFont());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
