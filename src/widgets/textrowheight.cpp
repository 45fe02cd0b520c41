#include "textrowheight.h"

#include "platform/system/application.h"
#include "platform/ui/controls/characterwraplabel.h"

#include <QApplication>
#include <QFontMetricsF>

namespace TextRowHeight {

qreal measured(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QFont font = QApplication::font();
    font.setPixelSize(16);
    const QFontMetricsF metrics(font);
    const QRectF box(0, 0, Application::ScreenWidth - 60, 2000);
    // Wrapped as the rows' detail labels wrap it, at any character.
    const QRectF used
        = metrics.boundingRect(box, CharacterWrapLabel::textFlags(Qt::AlignLeft), text);
    return qMin(used.height(), box.height());
}

qreal grown(const QString &text)
{
    return measured(text) + 60.01;
}

qreal grownOr80(const QString &text)
{
    const qreal height = measured(text);
    return height > 30 ? height + 60.01 : 80;
}

} // namespace TextRowHeight
