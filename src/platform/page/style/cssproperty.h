#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The properties the page view reads, each by a number: those it writes for the rich text to
// draw (in the order it writes them), then those it draws by what it leaves out or where it
// places a block (display, visibility, what hides from the eye).
namespace CssProperty {

enum Id : int {
    Color,
    Background,
    BackgroundColor,
    BackgroundImage,
    Font,
    FontFamily,
    FontSize,
    FontStyle,
    FontWeight,
    FontVariant,
    TextDecoration,
    TextIndent,
    TextAlign,
    TextTransform,
    VerticalAlign,
    WhiteSpace,
    LineHeight,
    WordSpacing,
    LetterSpacing,
    Margin,
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    Padding,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    Border,
    BorderWidth,
    BorderStyle,
    BorderColor,
    BorderCollapse,
    Width,
    Height,
    ListStyle,
    ListStyleType,
    Float,
    PageBreakBefore,
    PageBreakAfter,
    // Read, not written as they are.
    Display,
    Visibility,
    Opacity,
    Clip,
    ClipPath,
    Overflow,
    OverflowX,
    OverflowY,
    Position,
    Left,
    Top,
    ListStylePosition,
    Count,
};

// The first property that is not written as it is.
constexpr int DrawnCount = Display;

// Its name, in lower case.
const QString &name(int id);
// The property of a name in lower case; -1 for one the view does not read.
int byName(QStringView lowerName);
// The properties a shorthand sets (margin's four sides, font's parts …), in the order its
// value gives them; none for a property that is no shorthand the view reads by its parts.
QList<Id> longhands(int id);

// The longhands of a margin or a padding, in CSS's order: top, right, bottom, left.
constexpr Id marginSides[4] = {MarginTop, MarginRight, MarginBottom, MarginLeft};
constexpr Id paddingSides[4] = {PaddingTop, PaddingRight, PaddingBottom, PaddingLeft};

} // namespace CssProperty
