#include "platform/ui/controls/characterwraplabel.h"

#include <QPainter>
#include <QStyle>

CharacterWrapLabel::CharacterWrapLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Tells layouts that the height follows the width; the lines are broken here.
    setWordWrap(true);
}

int CharacterWrapLabel::textFlags(Qt::Alignment alignment)
{
    return int(alignment) | Qt::TextWrapAnywhere | Qt::TextForceLeftToRight;
}

int CharacterWrapLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int room = qMax(1, width - margins.left() - margins.right());
    const int flags = textFlags(Qt::AlignTop | (alignment() & Qt::AlignHorizontal_Mask));
    const QRect used
        = fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX), flags, text());
    return used.height() + margins.top() + margins.bottom();
}

QSize CharacterWrapLabel::sizeHint() const
{
    // As wide as the text on one line, as high as it then is.
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize CharacterWrapLabel::minimumSizeHint() const
{
    // Any width will do: the text takes more lines.
    return {0, fontMetrics().height()};
}

void CharacterWrapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter,
                          contentsRect(),
                          textFlags(alignment()),
                          palette(),
                          isEnabled(),
                          text(),
                          foregroundRole());
}
