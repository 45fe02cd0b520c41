#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace CssTokens {
class List;
}

// A declaration's value as what it means, read once where the declaration is read: a keyword,
// a length with its unit, a number, a colour, a font, the sides of a box… Every element the
// declaration reaches shares the one value, so nothing is read again for each; what the view
// writes for the rich text is made from it (and is short: a value is kept only as long as a
// property the view draws can use, CssValue::MaxWritten).
class CssValue
{
public:
    // The longest text a value the rich text reads as it is (a border, a decoration) keeps;
    // a longer one is dropped, as no value of those properties needs more.
    static constexpr int MaxWritten = 64;
    // The longest font family name kept (longer ones name no font), and the most families.
    static constexpr int MaxFamilyName = 64;
    static constexpr int MaxFamilies = 16;
    // The longest background picture address kept.
    static constexpr int MaxUrl = 2048;
    // Lengths, numbers and shares are kept within this (in their own unit).
    static constexpr double Largest = 1e6;

    enum class Unit : quint8 {
        Px, // and every absolute unit, in CSS pixels
        Em,
        Ex,
        Rem,
        Percent,
        Number, // a bare number
        Medium, // a share of the view's medium font size (the font-size keywords)
        Auto,
        Normal,
    };

    struct Length
    {
        double value = 0;
        Unit unit = Unit::Px;

        bool operator==(const Length &) const = default;
    };

    enum class Type : quint8 {
        Keyword,    // keyword()
        Length,     // length()
        Box,        // sides(): a margin's or padding's, top, right, bottom, left
        Color,      // color()
        Font,       // the font shorthand (which sets its longhands: longhands())
        Families,   // families()
        Background, // color() when hasColor(), url() when it names a picture
        Url,        // url(): a background picture, or none
        Rect,       // clip: sides(), top, right, bottom, left (auto where not given)
        Shape,      // clip-path: whether it leaves nothing of its box (leavesNothing())
        Text,       // written() as the rich text reads it
    };

    // The keywords the view reads; Other for the rest. Display keywords are read into the
    // box they make: Block (also flex, grid, table…), Inline, InlineBlock (an inline box
    // with a block inside: inline-block, inline-flex, inline-table…), ListItem, Contents,
    // TablePart (a row, a cell… which leaves a table's own parts as they are).
    enum class Keyword : quint8 {
        Other,
        Inherit,
        Initial,
        Unset, // also revert, revert-layer
        None,
        Auto,
        Normal,
        Visible,
        Hidden,
        Collapse,
        Clip,
        Scroll,
        Block,
        Inline,
        InlineBlock,
        ListItem,
        Contents,
        TablePart,
        Static,
        Relative,
        Absolute,
        Fixed,
        Sticky,
        Left,
        Right,
        Center,
        Justify,
        // -webkit-center and -webkit-right, which also place the blocks inside (a table).
        BlocksCenter,
        BlocksRight,
        Start,
        End,
        Inside,
        Outside,
    };

    // What the font shorthand sets; what it does not say is normal.
    struct FontParts
    {
        QString style = QStringLiteral("normal");
        QString variant = QStringLiteral("normal");
        QString weight = QStringLiteral("normal");
        Length size;
        Length lineHeight{0, Unit::Normal};
        QStringList families;
    };

    // No value: a text of nothing, which nothing writes.
    CssValue();

    // The value of `property` (a CssProperty::Id) from `begin` to `end` of `t`, without
    // "!important"; nothing where that property cannot take it, as a browser drops the
    // declaration.
    static std::optional<CssValue> read(int property, const CssTokens::List &t, int begin, int end);

    Type type() const { return d->type; }
    // A keyword value, or a global keyword (inherit, initial, unset) of any property.
    Keyword keyword() const { return d->keyword; }
    bool isGlobal() const;
    const Length &length() const { return d->sides[0]; }
    const std::array<Length, 4> &sides() const { return d->sides; }
    QRgb color() const { return d->color; }
    bool hasColor() const { return d->hasColor; }
    const QString &url() const { return d->written; }
    const QStringList &families() const { return d->families; }
    bool leavesNothing() const { return d->leavesNothing; }
    const QString &written() const { return d->written; }
    // The value as the page wrote it (CSS syntax, white space as one space), for what reads
    // it as text; a long one cut short.
    const QString &text() const { return d->text; }

    // The values a shorthand's value gives its longhands (CssProperty::longhands()), in
    // their order; each remembers the shorthand's value (shorthand()).
    QList<CssValue> longhands(int property) const;
    // The value of the shorthand this longhand's value came from; null for one of its own.
    const CssValue *shorthand() const { return d->shorthand.get(); }

    // The same for every copy of one value read once (what caches of it are keyed by).
    const void *identity() const { return d.get(); }

    bool operator==(const CssValue &other) const { return d == other.d; }

private:
    struct Data
    {
        Type type = Type::Text;
        Keyword keyword = Keyword::Other;
        Keyword keyword2 = Keyword::Other;
        bool hasColor = false;
        bool leavesNothing = false;
        QRgb color = 0;
        std::array<Length, 4> sides{};
        FontParts font;
        QStringList families;
        QString written;
        QString text;
        std::shared_ptr<const CssValue> shorthand;
    };

    explicit CssValue(std::shared_ptr<const Data> data)
        : d(std::move(data))
    {}

    std::shared_ptr<const Data> d;
};
