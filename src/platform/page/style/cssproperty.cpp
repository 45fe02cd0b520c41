/*
 * Maps each property Id to its lower-case name and back, and lists the longhands of the shorthands
 * the view splits. names holds one string per Id, at the index of that Id's value. byName builds a
 * hash from that table on first use, and longhands is a fixed switch.
 */
#include "platform/page/style/cssproperty.h"

#include <QHash>

#include <array>

namespace CssProperty {

namespace {

// An entry's position is its Id, so this list must follow the enum's order exactly.
const std::array<QString, Count> &names()
{
    static const std::array<QString, Count> all{
        QStringLiteral("color"),
        QStringLiteral("background"),
        QStringLiteral("background-color"),
        QStringLiteral("background-image"),
        QStringLiteral("font"),
        QStringLiteral("font-family"),
        QStringLiteral("font-size"),
        QStringLiteral("font-style"),
        QStringLiteral("font-weight"),
        QStringLiteral("font-variant"),
        QStringLiteral("text-decoration"),
        QStringLiteral("text-indent"),
        QStringLiteral("text-align"),
        QStringLiteral("text-transform"),
        QStringLiteral("vertical-align"),
        QStringLiteral("white-space"),
        QStringLiteral("line-height"),
        QStringLiteral("word-spacing"),
        QStringLiteral("letter-spacing"),
        QStringLiteral("margin"),
        QStringLiteral("margin-top"),
        QStringLiteral("margin-right"),
        QStringLiteral("margin-bottom"),
        QStringLiteral("margin-left"),
        QStringLiteral("padding"),
        QStringLiteral("padding-top"),
        QStringLiteral("padding-right"),
        QStringLiteral("padding-bottom"),
        QStringLiteral("padding-left"),
        QStringLiteral("border"),
        QStringLiteral("border-width"),
        QStringLiteral("border-style"),
        QStringLiteral("border-color"),
        QStringLiteral("border-collapse"),
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("list-style"),
        QStringLiteral("list-style-type"),
        QStringLiteral("float"),
        QStringLiteral("page-break-before"),
        QStringLiteral("page-break-after"),
        QStringLiteral("display"),
        QStringLiteral("visibility"),
        QStringLiteral("opacity"),
        QStringLiteral("clip"),
        QStringLiteral("clip-path"),
        QStringLiteral("overflow"),
        QStringLiteral("overflow-x"),
        QStringLiteral("overflow-y"),
        QStringLiteral("position"),
        QStringLiteral("left"),
        QStringLiteral("top"),
        QStringLiteral("list-style-position"),
    };
    return all;
}

} // namespace

const QString &name(int id)
{
    // std::array::at throws std::out_of_range for an id outside 0 to Count - 1, which includes -1.
    return names().at(size_t(id));
}

int byName(QStringView lowerName)
{
    // The hash is built once, on the first call, from names(); each name maps to its own index.
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> map;
        for (int i = 0; i < Count; ++i)
            map.insert(names()[size_t(i)], i);
        return map;
    }();
    // The lookup is case-sensitive, so the caller must lower-case the name first; an unknown name
    // gives -1.
    return ids.value(lowerName.toString(), -1);
}

QList<Id> longhands(int id)
{
    // Border and ListStyle are not split here, so they are read as properties of their own, like
    // any other id that is not a listed shorthand.
    switch (id) {
    case Margin:
        return {MarginTop, MarginRight, MarginBottom, MarginLeft};
    case Padding:
        return {PaddingTop, PaddingRight, PaddingBottom, PaddingLeft};
    case Overflow:
        return {OverflowX, OverflowY};
    case Font:
        // Font's parts follow the order its value writes them: style, variant, weight, size, line
        // height, family.
        return {FontStyle, FontVariant, FontWeight, FontSize, LineHeight, FontFamily};
    case Background:
        return {BackgroundColor, BackgroundImage};
    default:
        return {};
    }
}

} // namespace CssProperty
