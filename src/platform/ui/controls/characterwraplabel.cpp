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
    return qCeil(heightAt(room, MeasureLimit)) + margins.top() + margins.bottom();
}

QSize CharacterWrapLabel::sizeHint() const
{
    // As wide as the text's start on one line, as high as that start then is: a layout asks
    // for the height at the width it gives.
    const QMargins margins = contentsMargins();
    QString start = text().left(HintLength);
    if (!start.isEmpty() && start.back().isHighSurrogate())
        start.chop(1);
    const int room = qCeil(fontMetrics().horizontalAdvance(start));
    const int height = qCeil(measuredHeight(start, font(), qMax(1, room), MeasureLimit));
    return QSize(room, height).grownBy(margins);
}
