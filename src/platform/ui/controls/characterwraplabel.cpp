#include "platform/ui/controls/characterwraplabel.h"

#include <QtMath>

CharacterWrapLabel::CharacterWrapLabel(QWidget *parent)
    : BoundedTextLabel(parent)
{
    setWrapMode(QTextOption::WrapAnywhere);
    // Tells layouts that the height follows the width; the lines are broken here.
    setWordWrap(true);
}

qreal CharacterWrapLabel::measuredHeight(const QString &text,
                                         const QFont &font,
                                         qreal width,
                                         qreal limit)
{
    return BoundedTextLabel::measuredHeight(text, font, width, limit, QTextOption::WrapAnywhere);
}

int CharacterWrapLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int room = qMax(1, width - margins.left() - margins.right());
    return qCeil(measuredHeight(text(), font(), room, MeasureLimit)) + margins.top()
           + margins.bottom();
}

QSize CharacterWrapLabel::sizeHint() const
{
    // As wide as the text's start on one line, as high as the text then is.
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(text().left(HintLength)) + margins.left()
                      + margins.right();
    return {width, heightForWidth(width)};
}
