#include "textrowheight.h"

#include "platform/system/application.h"
#include "platform/ui/controls/characterwraplabel.h"

#include <QApplication>

namespace TextRowHeight {

qreal measured(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QFont font = QApplication::font();
    font.setPixelSize(16);
    // Wrapped as the rows' detail labels wrap it, at any character; only the lines within
    // the limit are laid out.
    return CharacterWrapLabel::measuredHeight(text, font, Application::ScreenWidth - 60, 2000);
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
