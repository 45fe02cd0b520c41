#include "truncatinglabel.h"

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

QString TruncatingLabel::shownText() const
{
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

QSize TruncatingLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void TruncatingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
