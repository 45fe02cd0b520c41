/*
 * Reads the component values of one declaration into a CssValue and splits shorthands into their
 * longhands. `read` takes the significant parts of a token range and picks a reader by property.
 * The readers are built on helpers: `lengthOf` for lengths, shares, numbers, auto and normal;
 * `colorOf` and `colorFunction` for colours; `fontOf` and `familiesOf` for the font shorthand;
 * `displayKeyword` for display; and `shapeLeavesNothing` for clip-path. Each accepted value ends
 * in `done`, which also keeps the value's serialized text, capped at kLongestText. `longhands`
 * later makes one new Data per longhand, each pointing back at one shared copy of the shorthand
 * value.
 */
#include "platform/page/style/cssvalue.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/style/csstokens.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

using CssTokens::Token;
using TokenType = CssTokens::Type;
using Keyword = CssValue::Keyword;
using Length = CssValue::Length;
using Unit = CssValue::Unit;
using Parts = QVarLengthArray<int, 16>;

// The value's text as kept for what reads it as text.
constexpr int kLongestText = 256;

// Built once on first call. Keys are lower case, so callers must lower-case a word before looking
// it up. Several words share a keyword: revert and revert-layer read as Unset, overlay as Auto,
// and -webkit-sticky as Sticky.
const QHash<QString, Keyword> &keywords()
{
    static const QHash<QString, Keyword> words{
        {QStringLiteral("inherit"), Keyword::Inherit},
        {QStringLiteral("initial"), Keyword::Initial},
        {QStringLiteral("unset"), Keyword::Unset},
        {QStringLiteral("revert"), Keyword::Unset},
        {QStringLiteral("revert-layer"), Keyword::Unset},
        {QStringLiteral("none"), Keyword::None},
        {QStringLiteral("auto"), Keyword::Auto},
        {QStringLiteral("normal"), Keyword::Normal},
        {QStringLiteral("visible"), Keyword::Visible},
        {QStringLiteral("hidden"), Keyword::Hidden},
        {QStringLiteral("collapse"), Keyword::Collapse},
        {QStringLiteral("clip"), Keyword::Clip},
        {QStringLiteral("scroll"), Keyword::Scroll},
        {QStringLiteral("overlay"), Keyword::Auto},
        {QStringLiteral("static"), Keyword::Static},
        {QStringLiteral("relative"), Keyword::Relative},
        {QStringLiteral("absolute"), Keyword::Absolute},
        {QStringLiteral("fixed"), Keyword::Fixed},
        {QStringLiteral("sticky"), Keyword::Sticky},
        {QStringLiteral("-webkit-sticky"), Keyword::Sticky},
        {QStringLiteral("left"), Keyword::Left},
        {QStringLiteral("right"), Keyword::Right},
        {QStringLiteral("center"), Keyword::Center},
        {QStringLiteral("justify"), Keyword::Justify},
        {QStringLiteral("start"), Keyword::Start},
        {QStringLiteral("end"), Keyword::End},
        {QStringLiteral("inside"), Keyword::Inside},
        {QStringLiteral("outside"), Keyword::Outside},
    };
    return words;
}

Keyword keywordOf(const Token &token)
{
    if (token.type != TokenType::Ident)
        return Keyword::Other;
    // Any non-ident and any unknown word give Other, so callers can compare the result with a
    // Keyword without checking the token type. For example, "AUTO" is lower-cased to "auto" and
    // gives Keyword::Auto.
    return keywords().value(CssTokens::asciiLower(token.value), Keyword::Other);
}

// Revert and revert-layer count as global too, because the table maps them to Unset.
bool isGlobalKeyword(Keyword k)
{
    return k == Keyword::Inherit || k == Keyword::Initial || k == Keyword::Unset;
}

// What a display keyword makes of its box; nothing for a word that is no display keyword.
std::optional<Keyword> displayKeyword(const Token &token)
{
    // Built once by the lambda. Every display word falls into one of seven outcomes: None,
    // Contents, ListItem, Block, Inline, InlineBlock or TablePart. Prefixed vendor forms fall into
    // the same group as the word they prefix.
    static const QHash<QString, Keyword> display = [] {
        QHash<QString, Keyword> d;
        d.insert(QStringLiteral("none"), Keyword::None);
        d.insert(QStringLiteral("contents"), Keyword::Contents);
        d.insert(QStringLiteral("list-item"), Keyword::ListItem);
        for (const char *block : {"block",
                                  "flow-root",
                                  "run-in",
                                  "flow",
                                  "table",
                                  "flex",
                                  "grid",
                                  "-webkit-box",
                                  "-webkit-flex",
                                  "-moz-box",
                                  "-ms-flexbox",
                                  "-ms-grid"})
            d.insert(QLatin1String(block), Keyword::Block);
        for (const char *inlined : {"inline",
                                    "ruby",
                                    "ruby-base",
                                    "ruby-text",
                                    "ruby-base-container",
                                    "ruby-text-container",
                                    "math"})
            d.insert(QLatin1String(inlined), Keyword::Inline);
        for (const char *atomic : {"inline-block",
                                   "inline-list-item",
                                   "inline-table",
                                   "inline-flex",
                                   "inline-grid",
                                   "-webkit-inline-box",
                                   "-webkit-inline-flex",
                                   "-moz-inline-box",
                                   "-ms-inline-flexbox",
                                   "-ms-inline-grid"})
            d.insert(QLatin1String(atomic), Keyword::InlineBlock);
        for (const char *part : {"table-row-group",
                                 "table-header-group",
                                 "table-footer-group",
                                 "table-row",
                                 "table-cell",
                                 "table-column-group",
                                 "table-column",
                                 "table-caption"})
            d.insert(QLatin1String(part), Keyword::TablePart);
        return d;
    }();
    if (token.type != TokenType::Ident)
        return std::nullopt;
    const auto it = display.constFind(CssTokens::asciiLower(token.value));
    if (it == display.constEnd())
        return std::nullopt;
    return *it;
}

// NaN becomes 0, and everything else, infinities included, is clamped to ±CssValue::Largest.
double bounded(double v)
{
    if (std::isnan(v))
        return 0;
    return qBound(-CssValue::Largest, v, CssValue::Largest);
}

// Bit flags, combined with `|`, that tell `lengthOf` which kinds of token it may accept.
enum Allow : unsigned {
    Lengths = 1,
    Percent = 2,
    Number = 4,
    AutoWord = 8,
    NormalWord = 16,
    NonNegative = 32,
};

// A length (or a share, a number, auto, normal, as `allow` lets it be) of one token.
std::optional<Length> lengthOf(const Token &token, unsigned allow)
{
    // A bare number is a Number only when Number is allowed. Otherwise only a unitless zero is
    // taken, as 0px, and only where lengths are allowed (as in "margin: 0"). A percentage keeps
    // its figure: 50% becomes {50, Percent}.
    std::optional<Length> out;
    switch (token.type) {
    case TokenType::Number:
        if (allow & Number)
            out = Length{bounded(token.number), Unit::Number};
        else if (token.number == 0 && (allow & Lengths))
            out = Length{0, Unit::Px};
        break;
    case TokenType::Percentage:
        if (allow & Percent)
            out = Length{bounded(token.number), Unit::Percent};
        break;
    case TokenType::Dimension: {
        if (!(allow & Lengths))
            break;
        // Each unit gives a factor and the unit it converts to. Absolute units become px, for
        // example 12pt = 12 × 4/3 = 16px and 1in = 96px. "ch" is taken as half an em. Viewport
        // units use a fixed 320 by 568 screen: 10vw = 32px and 10vh = 56.8px, vmin follows the
        // width and vmax the height. An unknown unit gives nothing.
        static const QHash<QString, std::pair<double, Unit>> units{
            {QStringLiteral("px"), {1, Unit::Px}},
            {QStringLiteral("pt"), {4.0 / 3, Unit::Px}},
            {QStringLiteral("pc"), {16, Unit::Px}},
            {QStringLiteral("in"), {96, Unit::Px}},
            {QStringLiteral("cm"), {96 / 2.54, Unit::Px}},
            {QStringLiteral("mm"), {96 / 25.4, Unit::Px}},
            {QStringLiteral("q"), {96 / 101.6, Unit::Px}},
            {QStringLiteral("em"), {1, Unit::Em}},
            {QStringLiteral("ex"), {1, Unit::Ex}},
            {QStringLiteral("ch"), {0.5, Unit::Em}},
            {QStringLiteral("rem"), {1, Unit::Rem}},
            // The screen pages are shown on, as media queries meet it: 320 by 568.
            {QStringLiteral("vw"), {3.2, Unit::Px}},
            {QStringLiteral("vh"), {5.68, Unit::Px}},
            {QStringLiteral("vmin"), {3.2, Unit::Px}},
            {QStringLiteral("vmax"), {5.68, Unit::Px}},
        };
        const auto it = units.constFind(CssTokens::asciiLower(token.value));
        // Bounded twice: the token's number before the multiply and the product after, so a huge
        // value in inches still ends within ±Largest.
        if (it != units.constEnd())
            out = Length{bounded(bounded(token.number) * it->first), it->second};
        break;
    }
    case TokenType::Ident:
        // Auto and normal carry value 0; only their unit says what they are.
        if ((allow & AutoWord) && keywordOf(token) == Keyword::Auto)
            out = Length{0, Unit::Auto};
        else if ((allow & NormalWord) && keywordOf(token) == Keyword::Normal)
            out = Length{0, Unit::Normal};
        break;
    default:
        break;
    }
    // Applies to every kind of result after conversion. "-5px" is refused where NonNegative is
    // set, while 0 is kept.
    if (out && (allow & NonNegative) && out->value < 0)
        return std::nullopt;
    return out;
}

// Gives 0–15 for a hex digit of either case, and -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The numbers of a colour function: rgb(1, 2, 3), rgb(1 2 3 / 50%), hsl(…); each a number or
// a share (an angle's unit is kept as the number).
std::optional<QRgb> colorFunction(const CssTokens::List &t, int function)
{
    // Only rgb, rgba, hsl and hsla are read; any other function gives nothing.
    const Token &f = t.at(function);
    const QString name = CssTokens::asciiLower(f.value);
    const bool rgb = name == u"rgb" || name == u"rgba";
    const bool hsl = name == u"hsl" || name == u"hsla";
    if (!rgb && !hsl)
        return std::nullopt;
    QVarLengthArray<const Token *, 4> args;
    // `match` is the closing parenthesis, or the token count when the text ends first; `min` keeps
    // the range inside the list.
    const int end = std::min(f.match, t.size());
    // Commas and '/' are skipped, so the comma form, the space form and mixtures of the two are
    // all read alike. More than four values, or fewer than three, give nothing. Only hsl's first
    // value may be a dimension, and its number is taken as degrees whatever its unit.
    for (const int i : t.significant(function + 1, end)) {
        const Token &a = t.at(i);
        if (a.type == TokenType::Comma || a.isDelim(u'/'))
            continue;
        if (a.type != TokenType::Number && a.type != TokenType::Percentage
            && !(hsl && args.isEmpty() && a.type == TokenType::Dimension))
            return std::nullopt;
        if (args.size() == 4)
            return std::nullopt;
        args.append(&a);
    }
    if (args.size() < 3)
        return std::nullopt;
    // A share is scaled to `whole` and any value is clamped to [0, whole]. With whole 255, 50%
    // gives 127.5 and 300 gives 255; with whole 1, alpha 50% gives 0.5.
    const auto part = [](const Token *a, double whole) {
        const double v = a->type == TokenType::Percentage ? a->number / 100 * whole : a->number;
        return qBound(0.0, v, whole);
    };
    const double alpha = args.size() == 4 ? part(args[3], 1) : 1;
    QColor c;
    if (rgb) {
        c = QColor::fromRgbF(float(part(args[0], 255) / 255),
                             float(part(args[1], 255) / 255),
                             float(part(args[2], 255) / 255),
                             float(alpha));
    } else {
        // The hue wraps into [0, 360): 450 gives 90, and -30 gives -30 + 360 = 330. Saturation and
        // lightness are out of 100, so both 50% and a bare 50 give 0.5.
        double hue = std::fmod(bounded(args[0]->number), 360);
        if (hue < 0)
            hue += 360;
        c = QColor::fromHslF(float(hue / 360),
                             float(part(args[1], 100) / 100),
                             float(part(args[2], 100) / 100),
                             float(alpha));
    }
    return c.rgba();
}

// The colour the component value at `i` names.
std::optional<QRgb> colorOf(const CssTokens::List &t, int i)
{
    // A hash must have 3, 4, 6 or 8 hex digits, and `v` holds up to eight. In the short forms each
    // digit is multiplied by 17 ("f" gives 255, "8" gives 136). In the long forms each pair is
    // read as one byte ("80" gives 128). The fourth digit or pair is the alpha, otherwise alpha is
    // 255. For example, #0f08 gives (0, 255, 0, 136).
    const Token &token = t.at(i);
    if (token.type == TokenType::Hash) {
        const QStringView h = token.value;
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8)
            return std::nullopt;
        int v[8];
        for (qsizetype k = 0; k < h.size(); ++k) {
            v[k] = hexDigit(h[k]);
            if (v[k] < 0)
                return std::nullopt;
        }
        const bool shortForm = h.size() <= 4;
        const auto channel = [&](int k) {
            return shortForm ? v[k] * 17 : v[2 * k] * 16 + v[2 * k + 1];
        };
        const bool alpha = h.size() == 4 || h.size() == 8;
        return qRgba(channel(0), channel(1), channel(2), alpha ? channel(3) : 255);
    }
    if (token.type == TokenType::Ident) {
        // "transparent" is matched case-insensitively and gives all channels 0. Any other name
        // goes to QColor after a length check, and a name QColor does not know gives nothing.
        if (CssTokens::equalsAscii(token.value, QLatin1StringView("transparent")))
            return qRgba(0, 0, 0, 0);
        // The named colours of CSS are the SVG ones QColor knows.
        if (token.value.size() > 32)
            return std::nullopt;
        const QColor c = QColor::fromString(CssTokens::asciiLower(token.value));
        if (!c.isValid())
            return std::nullopt;
        return c.rgba();
    }
    // Any token type other than a hash, an ident or a function names no colour.
    if (token.type == TokenType::Function)
        return colorFunction(t, i);
    return std::nullopt;
}

// `l` as CSS writes it.
QString lengthText(const Length &l)
{
    // Numbers are written with up to 10 significant digits. A zero px length is written bare ("0")
    // and other px lengths with "px" ("16px"). Auto and Normal ignore the value.
    const QString number = QString::number(l.value, 'g', 10);
    switch (l.unit) {
    case Unit::Px:
        return l.value == 0 ? number : number + u"px";
    case Unit::Em:
        return number + u"em";
    case Unit::Ex:
        return number + u"ex";
    case Unit::Rem:
        return number + u"rem";
    case Unit::Percent:
        return number + u'%';
    case Unit::Number:
        return number;
    case Unit::Medium:
        return number + u"medium";
    case Unit::Auto:
        return QStringLiteral("auto");
    case Unit::Normal:
        return QStringLiteral("normal");
    }
    return number;
}

// Matches "currentColor" in any ASCII case.
bool isCurrentColor(const Token &token)
{
    return token.type == TokenType::Ident
           && CssTokens::equalsAscii(token.value, QLatin1StringView("currentcolor"));
}

// A list of font families: names (strings, or words) between commas; nothing when one is
// empty or no name. Names too long for any font are left out, and the list is kept short.
std::optional<QStringList> familiesOf(const CssTokens::List &t, int begin, int end)
{
    // Each comma range must hold one name, otherwise the whole list fails. An empty range, as in
    // "a,,b" or a trailing comma, gives nothing. A lone string is taken as it is. Otherwise every
    // part must be an ident, and the idents are joined with single spaces: Times New Roman gives
    // "Times New Roman".
    QStringList families;
    for (const auto &[from, to] : t.commaSeparated(begin, end)) {
        const Parts parts = t.significant(from, to);
        if (parts.isEmpty())
            return std::nullopt;
        QString name;
        if (parts.size() == 1 && t.at(parts[0]).type == TokenType::String) {
            name = t.at(parts[0]).value.toString();
        } else {
            for (const int p : parts) {
                const Token &word = t.at(p);
                if (word.type != TokenType::Ident)
                    return std::nullopt;
                // Joining stops once the name is already past MaxFamilyName. Such a name then
                // fails the length check below and is skipped, while its other words are still
                // checked for being idents.
                if (name.size() <= CssValue::MaxFamilyName) {
                    if (!name.isEmpty())
                        name += u' ';
                    name += word.value;
                }
            }
        }
        // Families past MaxFamilies are dropped but still validated, so a malformed later range
        // still fails the whole list.
        if (name.size() <= CssValue::MaxFamilyName && families.size() < CssValue::MaxFamilies)
            families.append(name);
    }
    return families;
}

// A font size: a length, a share of the parent's, or a keyword.
std::optional<Length> fontSizeOf(const Token &token)
{
    // Size words are multiples of Medium, for example small = 8/9 of medium. "smaller" and
    // "larger" are em factors of 1/1.2 and 1.2. Anything else must be a non-negative length or
    // share, so a bare number is taken only when it is 0, as 0px.
    if (token.type == TokenType::Ident) {
        static const QHash<QString, Length> words{
            {QStringLiteral("xx-small"), {3.0 / 5, Unit::Medium}},
            {QStringLiteral("x-small"), {3.0 / 4, Unit::Medium}},
            {QStringLiteral("small"), {8.0 / 9, Unit::Medium}},
            {QStringLiteral("medium"), {1, Unit::Medium}},
            {QStringLiteral("large"), {6.0 / 5, Unit::Medium}},
            {QStringLiteral("x-large"), {3.0 / 2, Unit::Medium}},
            {QStringLiteral("xx-large"), {2, Unit::Medium}},
            {QStringLiteral("xxx-large"), {3, Unit::Medium}},
            {QStringLiteral("smaller"), {1 / 1.2, Unit::Em}},
            {QStringLiteral("larger"), {1.2, Unit::Em}},
        };
        const auto it = words.constFind(CssTokens::asciiLower(token.value));
        if (it == words.constEnd())
            return std::nullopt;
        return *it;
    }
    return lengthOf(token, Lengths | Percent | NonNegative);
}

// A line height may also be a bare multiplier or "normal", and is never negative.
const unsigned kLineHeight = Lengths | Percent | Number | NormalWord | NonNegative;

// The font shorthand: [style || variant || weight || stretch]? size [/ line-height]? family.
std::optional<CssValue::FontParts> fontOf(const CssTokens::List &t, const Parts &parts)
{
    // Reads at most four leading words before the size. A number from 1 to 1000 is a weight,
    // rounded (650.4 gives "650"). "normal" is skipped. A stretch word is accepted but not stored.
    // The first part that fits none of these stops the loop, with `i` left on it as the size. For
    // "bold italic 16px Arial", bold sets the weight, italic the style, and 16px ends the loop as
    // the size.
    CssValue::FontParts font;
    qsizetype i = 0;
    for (int words = 0; i < parts.size() && words < 4; ++i, ++words) {
        const Token &token = t.at(parts[i]);
        if (token.type == TokenType::Number && token.number >= 1 && token.number <= 1000) {
            font.weight = QString::number(qRound(token.number));
            continue;
        }
        if (token.type != TokenType::Ident)
            break;
        const QString word = CssTokens::asciiLower(token.value);
        if (word == u"normal")
            continue;
        if (word == u"italic" || word == u"oblique") {
            font.style = word;
            continue;
        }
        if (word == u"small-caps") {
            font.variant = word;
            continue;
        }
        if (word == u"bold" || word == u"bolder" || word == u"lighter") {
            font.weight = word;
            continue;
        }
        static const QStringList stretches{QStringLiteral("ultra-condensed"),
                                           QStringLiteral("extra-condensed"),
                                           QStringLiteral("condensed"),
                                           QStringLiteral("semi-condensed"),
                                           QStringLiteral("semi-expanded"),
                                           QStringLiteral("expanded"),
                                           QStringLiteral("extra-expanded"),
                                           QStringLiteral("ultra-expanded")};
        if (!stretches.contains(word))
            break;
    }
    // The size is required. "/" must be followed by a line height: "12px/1.5 serif" gives size
    // 12px, line height {1.5, Number}, and families ["serif"].
    if (i >= parts.size())
        return std::nullopt;
    const std::optional<Length> size = fontSizeOf(t.at(parts[i]));
    if (!size)
        return std::nullopt;
    font.size = *size;
    ++i;
    if (i < parts.size() && t.at(parts[i]).isDelim(u'/')) {
        if (i + 1 >= parts.size())
            return std::nullopt;
        const std::optional<Length> lineHeight = lengthOf(t.at(parts[i + 1]), kLineHeight);
        if (!lineHeight)
            return std::nullopt;
        font.lineHeight = *lineHeight;
        i += 2;
    }
    if (i >= parts.size())
        return std::nullopt;
    // The family list runs from the part after the size to the end of the last part, so a block
    // opened by the last part is included.
    const std::optional<QStringList> families = familiesOf(t, parts[i], t.after(parts.last()));
    if (!families)
        return std::nullopt;
    font.families = *families;
    return font;
}

// Whether a clip-path shape leaves nothing of its box: an inset of every share of a side, a
// circle or an ellipse of no radius.
bool shapeLeavesNothing(const CssTokens::List &t, int function)
{
    // Collects up to four lengths or shares and stops at the first ident, such as "round" in an
    // inset or "at" in a circle. Any other token, a comma included, or a fifth length, means the
    // shape does not count as leaving nothing.
    const Token &f = t.at(function);
    const QString name = CssTokens::asciiLower(f.value);
    const int end = std::min(f.match, t.size());
    QVarLengthArray<Length, 4> lengths;
    for (const int i : t.significant(function + 1, end)) {
        const Token &a = t.at(i);
        if (a.type == TokenType::Ident)
            break; // "round …", "at …"
        const std::optional<Length> l = lengthOf(a, Lengths | Percent);
        if (!l || lengths.size() == 4)
            return false;
        lengths.append(*l);
    }
    // A zero or negative value counts as nothing, in any unit, share included.
    const auto zero = [](const Length &l) {
        return l.value <= 0;
    };
    // A circle needs exactly one radius, so circle() and circle(closest-side) give false. An
    // ellipse needs two radii, either of them zero or less.
    if (name == u"circle")
        return lengths.size() == 1 && zero(lengths[0]);
    if (name == u"ellipse")
        return lengths.size() == 2 && (zero(lengths[0]) || zero(lengths[1]));
    if (name != u"inset" || lengths.isEmpty())
        return false;
    // The inset's 1–4 values expand like a box. It leaves nothing when both opposite sides are
    // shares adding to 100 or more. inset(50%) gives 50 + 50 = 100, so true. inset(60% 10px) takes
    // top and bottom from 60% each, so true. inset(40% 0 50% 0) gives 90 vertically and px sides
    // horizontally, so false.
    const Length &top = lengths[0];
    const Length &right = lengths.value(1, top);
    const Length &bottom = lengths.value(2, top);
    const Length &left = lengths.value(3, right);
    const auto whole = [](const Length &a, const Length &b) {
        return a.unit == Unit::Percent && b.unit == Unit::Percent && a.value + b.value >= 100;
    };
    return whole(top, bottom) || whole(left, right);
}

} // namespace

// Every default value shares one static empty Data, so constructing one allocates nothing.
CssValue::CssValue()
{
    static const std::shared_ptr<const Data> none = std::make_shared<Data>();
    d = none;
}

// Gives no longhands when the property has none, or when the value is a non-global keyword (a
// system font, for instance). Overflow is the exception, since its two words are keywords. Each
// longhand gets fresh Data whose `shorthand` points at one shared copy of this value.
QList<CssValue> CssValue::longhands(int property) const
{
    const QList<CssProperty::Id> ids = CssProperty::longhands(property);
    QList<CssValue> out;
    // (A system font, which the view does not draw, sets nothing.)
    if (ids.isEmpty()
        || (d->type == Type::Keyword && !isGlobal() && property != CssProperty::Overflow))
        return out;
    const auto shared = std::make_shared<const CssValue>(*this);
    for (qsizetype k = 0; k < ids.size(); ++k) {
        auto data = std::make_shared<Data>();
        data->shorthand = shared;
        // A global keyword such as inherit passes unchanged to every longhand.
        if (isGlobal()) {
            data->type = Type::Keyword;
            data->keyword = d->keyword;
            data->text = d->text;
            out.append(CssValue(std::move(data)));
            continue;
        }
        const auto length = [&](const Length &l) {
            data->type = Type::Length;
            data->sides[0] = l;
            data->text = lengthText(l);
        };
        const auto text = [&](const QString &written) {
            data->type = Type::Text;
            data->written = written;
            data->text = written;
        };
        switch (d->type) {
        case Type::Box:
            // The k-th side goes to the k-th id, in the order CssProperty::longhands lists them.
            length(d->sides[size_t(k)]);
            break;
        case Type::Keyword: // overflow: across, then down
            data->type = Type::Keyword;
            // The first longhand takes `keyword` and the second `keyword2`. The text is the k-th
            // space-separated word, or the whole text when there is none. "hidden auto" splits as
            // "hidden" and "auto", while "hidden" gives "hidden" to both.
            data->keyword = k == 0 ? d->keyword : d->keyword2;
            data->text = d->text.section(u' ', int(k), int(k)).isEmpty()
                             ? d->text
                             : d->text.section(u' ', int(k), int(k));
            break;
        case Type::Font: {
            const FontParts &font = d->font;
            switch (ids[k]) {
            case CssProperty::FontStyle:
                text(font.style);
                break;
            case CssProperty::FontVariant:
                text(font.variant);
                break;
            case CssProperty::FontWeight:
                text(font.weight);
                break;
            case CssProperty::FontSize:
                length(font.size);
                break;
            case CssProperty::LineHeight:
                length(font.lineHeight);
                break;
            // Every font longhand that is not style, variant, weight, size or line height receives
            // the family list.
            default:
                data->type = Type::Families;
                data->families = font.families;
                data->text = font.families.join(QStringLiteral(", "));
                break;
            }
            break;
        }
        case Type::Background:
            // The first longhand takes the colour and any later one takes the url. Both keep the
            // shorthand's whole text.
            if (k == 0) {
                // What the shorthand leaves out is transparent.
                data->type = Type::Color;
                data->hasColor = true;
                data->color = d->hasColor ? d->color : qRgba(0, 0, 0, 0);
            } else {
                data->type = Type::Url;
                data->written = d->written;
            }
            data->text = d->text;
            break;
        default:
            // Other value types give no longhand values.
            continue;
        }
        out.append(CssValue(std::move(data)));
    }
    return out;
}

bool CssValue::isGlobal() const
{
    return d->type == Type::Keyword && isGlobalKeyword(d->keyword);
}

std::optional<CssValue> CssValue::read(int property, const CssTokens::List &t, int begin, int end)
{
    // Empty or white-space-only input is refused for every property.
    const Parts parts = t.significant(begin, end);
    if (parts.isEmpty())
        return std::nullopt;
    auto data = std::make_shared<Data>();
    const auto done = [&]() -> std::optional<CssValue> {
        // What reads the value as text gets it as written, or its start.
        QString text = t.serialized(begin, std::min(end, begin + kLongestText));
        data->text = text.left(kLongestText);
        return CssValue(std::move(data));
    };
    const Token &first = t.at(parts[0]);
    const bool one = parts.size() == 1;
    // A lone global keyword is accepted for every property before any property-specific reading.
    if (one && isGlobalKeyword(keywordOf(first))) {
        data->type = Type::Keyword;
        data->keyword = keywordOf(first);
        return done();
    }
    // Accepts one token read by `lengthOf`, stored as a Length in `sides[0]`.
    const auto single = [&](unsigned allow) {
        if (!one)
            return false;
        const std::optional<Length> l = lengthOf(first, allow);
        if (!l)
            return false;
        data->type = Type::Length;
        data->sides[0] = *l;
        return true;
    };
    // Accepts one ident whose keyword is in `allowed`; words that map to Other never match.
    const auto keyword = [&](std::initializer_list<Keyword> allowed) {
        if (!one)
            return false;
        const Keyword k = keywordOf(first);
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
            return false;
        data->type = Type::Keyword;
        data->keyword = k;
        return true;
    };
    // Keeps the whole range as serialized text, and fails when that text is longer than
    // MaxWritten.
    const auto written = [&] {
        data->type = Type::Text;
        data->written = t.serialized(begin, end);
        return data->written.size() <= MaxWritten;
    };
    // Reads one to four lengths and expands them like a CSS box (top, right, bottom, left). One
    // value sets all four sides. Two values give top/bottom and right/left. Three give top,
    // right/left, bottom. For example, "1px 2px 3px" gives {1, 2, 3, 2}.
    const auto box = [&](unsigned allow) {
        if (parts.size() > 4)
            return false;
        std::array<Length, 4> given;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const std::optional<Length> l = lengthOf(t.at(parts[k]), allow);
            if (!l)
                return false;
            given[size_t(k)] = *l;
        }
        const qsizetype n = parts.size();
        data->type = Type::Box;
        data->sides = {given[0],
                       n > 1 ? given[1] : given[0],
                       n > 2 ? given[2] : given[0],
                       n > 3 ? given[3] : (n > 1 ? given[1] : given[0])};
        return true;
    };

    bool ok = false;
    switch (property) {
    case CssProperty::Color:
    case CssProperty::BackgroundColor:
        // currentColor is kept as a Keyword with no colour set. Otherwise a single token must name
        // a colour.
        if (one && isCurrentColor(first)) {
            data->type = Type::Keyword;
            ok = true;
        } else if (const std::optional<QRgb> c = one ? colorOf(t, parts[0]) : std::nullopt) {
            data->type = Type::Color;
            data->color = *c;
            data->hasColor = true;
            ok = true;
        }
        break;
    // Always accepted. Every part is scanned: the last colour found wins, and a url token or
    // url("…") sets the image. Other parts, such as positions and repeats, are ignored.
    case CssProperty::Background:
        data->type = Type::Background;
        ok = true;
        for (const int p : parts) {
            const Token &token = t.at(p);
            if (const std::optional<QRgb> c = colorOf(t, p)) {
                data->color = *c;
                data->hasColor = true;
            } else if (token.type == TokenType::Url) {
                data->written = token.value.size() <= MaxUrl ? token.value.toString() : QString();
            } else if (token.type == TokenType::Function
                       && CssTokens::equalsAscii(token.value, QLatin1StringView("url"))) {
                const Parts args = t.significant(p + 1, std::min(token.match, t.size()));
                if (args.size() == 1 && t.at(args[0]).type == TokenType::String)
                    data->written = t.at(args[0]).value.left(MaxUrl + 1).toString();
                if (data->written.size() > MaxUrl)
                    data->written.clear();
            }
        }
        break;
    case CssProperty::BackgroundImage:
        data->type = Type::Url;
        // Any single component is accepted. Only a url token within MaxUrl is kept, so "none" or a
        // gradient leaves `written` empty.
        ok = one;
        if (ok && first.type == TokenType::Url && first.value.size() <= MaxUrl)
            data->written = first.value.toString();
        break;
    case CssProperty::Font:
        if (const std::optional<FontParts> font = fontOf(t, parts)) {
            data->type = Type::Font;
            data->font = *font;
            ok = true;
        } else {
            // A system font: the view keeps its own.
            ok = one
                 && CssTokens::isIdent(
                     first,
                     {"caption", "icon", "menu", "message-box", "small-caption", "status-bar"});
            data->type = Type::Keyword;
        }
        break;
    case CssProperty::FontFamily:
        if (const std::optional<QStringList> families = familiesOf(t, begin, end)) {
            data->type = Type::Families;
            data->families = *families;
            ok = true;
        }
        break;
    case CssProperty::FontSize:
        if (const std::optional<Length> size = one ? fontSizeOf(first) : std::nullopt) {
            data->type = Type::Length;
            data->sides[0] = *size;
            ok = true;
        }
        break;
    case CssProperty::TextIndent:
        // A length, with "hanging" or "each-line" (which the view does not draw).
        for (const int p : parts) {
            const std::optional<Length> l = lengthOf(t.at(p), Lengths | Percent);
            if (l && data->type != Type::Length) {
                data->type = Type::Length;
                data->sides[0] = *l;
            } else if (!CssTokens::isIdent(t.at(p), {"hanging", "each-line"})) {
                data->type = Type::Text;
                break;
            }
        }
        ok = data->type == Type::Length;
        break;
    case CssProperty::TextAlign: {
        // Vendor words map onto the standard keywords. -webkit-right and the centre forms map to
        // their Blocks variants, and match-parent maps to Inherit.
        static const QHash<QString, Keyword> aligns{
            {QStringLiteral("left"), Keyword::Left},
            {QStringLiteral("right"), Keyword::Right},
            {QStringLiteral("center"), Keyword::Center},
            {QStringLiteral("justify"), Keyword::Justify},
            {QStringLiteral("justify-all"), Keyword::Justify},
            {QStringLiteral("start"), Keyword::Start},
            {QStringLiteral("end"), Keyword::End},
            {QStringLiteral("match-parent"), Keyword::Inherit},
            {QStringLiteral("-webkit-left"), Keyword::Left},
            {QStringLiteral("-webkit-right"), Keyword::BlocksRight},
            {QStringLiteral("-webkit-center"), Keyword::BlocksCenter},
            {QStringLiteral("-moz-center"), Keyword::BlocksCenter},
            {QStringLiteral("-webkit-match-parent"), Keyword::Inherit},
        };
        if (one && first.type == TokenType::Ident) {
            const auto it = aligns.constFind(CssTokens::asciiLower(first.value));
            if (it != aligns.constEnd()) {
                data->type = Type::Keyword;
                data->keyword = *it;
                ok = true;
            }
        }
        break;
    }
    case CssProperty::LineHeight:
        ok = single(kLineHeight);
        break;
    case CssProperty::WordSpacing:
    case CssProperty::LetterSpacing:
        ok = single(Lengths | NormalWord);
        break;
    // Margins may be negative or auto; paddings may be neither.
    case CssProperty::Margin:
        ok = box(Lengths | Percent | AutoWord);
        break;
    case CssProperty::Padding:
        ok = box(Lengths | Percent | NonNegative);
        break;
    case CssProperty::MarginTop:
    case CssProperty::MarginRight:
    case CssProperty::MarginBottom:
    case CssProperty::MarginLeft:
    case CssProperty::Left:
    case CssProperty::Top:
        ok = single(Lengths | Percent | AutoWord);
        break;
    case CssProperty::PaddingTop:
    case CssProperty::PaddingRight:
    case CssProperty::PaddingBottom:
    case CssProperty::PaddingLeft:
        ok = single(Lengths | Percent | NonNegative);
        break;
    case CssProperty::Width:
    case CssProperty::Height:
        // (Sizing keywords such as max-content are kept as no length.)
        ok = single(Lengths | Percent | AutoWord | NonNegative)
             || (one
                 && CssTokens::isIdent(first,
                                       {"min-content",
                                        "max-content",
                                        "fit-content",
                                        "-webkit-min-content",
                                        "-webkit-max-content",
                                        "-webkit-fit-content",
                                        "-webkit-fill-available",
                                        "-moz-available",
                                        "stretch"}));
        if (ok && data->type != Type::Length)
            data->type = Type::Keyword;
        break;
    case CssProperty::Display: {
        // One keyword, or an outer and an inner one, a list item's (CSS Display).
        QVarLengthArray<Keyword, 3> words;
        QSet<QString> seen;
        ok = parts.size() <= 3;
        for (const int p : parts) {
            const std::optional<Keyword> k = ok ? displayKeyword(t.at(p)) : std::nullopt;
            ok = k && !seen.contains(CssTokens::asciiLower(t.at(p).value));
            if (!ok)
                break;
            seen.insert(CssTokens::asciiLower(t.at(p).value));
            words.append(*k);
        }
        // When there are two or more words, all of them must come from the multi-keyword set. So
        // "none list-item" and "inline-block flow" are refused.
        if (ok && words.size() > 1) {
            ok = std::all_of(parts.cbegin(), parts.cend(), [&t](int p) {
                return CssTokens::isIdent(t.at(p),
                                          {"block",
                                           "inline",
                                           "run-in",
                                           "flow",
                                           "flow-root",
                                           "table",
                                           "flex",
                                           "grid",
                                           "ruby",
                                           "list-item"});
            });
        }
        if (ok) {
            data->type = Type::Keyword;
            const auto has = [&](const char *word) {
                return seen.contains(QLatin1String(word));
            };
            // Any list-item gives ListItem. Otherwise inline gives Inline with flow ("inline
            // flow") and InlineBlock without it ("inline flex" or "inline table"). Any other
            // combination, such as "block flex", gives Block.
            if (words.size() == 1)
                data->keyword = words[0];
            else if (has("list-item"))
                data->keyword = Keyword::ListItem;
            else if (has("inline"))
                data->keyword
                    = has("flow") || words.size() == 1 ? Keyword::Inline : Keyword::InlineBlock;
            else
                data->keyword = Keyword::Block;
        }
        break;
    }
    case CssProperty::Visibility:
        ok = keyword({Keyword::Visible, Keyword::Hidden, Keyword::Collapse});
        break;
    case CssProperty::Opacity:
        // A share becomes a fraction, so 50% is stored as {0.5, Number}. The value is not clamped
        // here, so 2 stays 2.
        ok = single(Number | Percent);
        if (ok && data->sides[0].unit == Unit::Percent)
            data->sides[0] = {data->sides[0].value / 100, Unit::Number};
        break;
    case CssProperty::Clip:
        // Accepts auto, or rect() with exactly four lengths or autos in order, commas optional. A
        // bare number inside is taken only when it is 0, as 0px.
        if (keyword({Keyword::Auto})) {
            ok = true;
        } else if (one && first.type == TokenType::Function
                   && CssTokens::equalsAscii(first.value, QLatin1StringView("rect"))) {
            QVarLengthArray<Length, 4> sides;
            ok = true;
            for (const int p : t.significant(parts[0] + 1, std::min(first.match, t.size()))) {
                if (t.at(p).type == TokenType::Comma)
                    continue;
                const std::optional<Length> l = lengthOf(t.at(p), Lengths | AutoWord);
                ok = l && sides.size() < 4;
                if (!ok)
                    break;
                sides.append(*l);
            }
            ok = ok && sides.size() == 4;
            if (ok) {
                data->type = Type::Rect;
                data->sides = {sides[0], sides[1], sides[2], sides[3]};
            }
        }
        break;
    case CssProperty::ClipPath:
        // Any value is accepted. It is marked as leaving nothing when any function among its parts
        // does, for example circle(0), where 0 reads as 0px.
        data->type = Type::Shape;
        ok = true;
        for (const int p : parts) {
            if (t.at(p).type == TokenType::Function && shapeLeavesNothing(t, p))
                data->leavesNothing = true;
        }
        break;
    case CssProperty::Overflow:
    case CssProperty::OverflowX:
    case CssProperty::OverflowY: {
        const std::initializer_list<Keyword> allowed
            = {Keyword::Visible, Keyword::Hidden, Keyword::Clip, Keyword::Scroll, Keyword::Auto};
        const auto allowedWord = [&](int p) {
            const Keyword k = keywordOf(t.at(p));
            return std::find(allowed.begin(), allowed.end(), k) != allowed.end();
        };
        // The shorthand takes one or two words and each longhand exactly one. `keyword` is the
        // first word and `keyword2` the last, so a single word fills both.
        ok = (parts.size() == 1 || (property == CssProperty::Overflow && parts.size() == 2))
             && std::all_of(parts.cbegin(), parts.cend(), allowedWord);
        if (ok) {
            data->type = Type::Keyword;
            data->keyword = keywordOf(first);
            data->keyword2 = keywordOf(t.at(parts.last()));
        }
        break;
    }
    case CssProperty::Position:
        ok = keyword({Keyword::Static,
                      Keyword::Relative,
                      Keyword::Absolute,
                      Keyword::Fixed,
                      Keyword::Sticky});
        break;
    case CssProperty::ListStylePosition:
        ok = keyword({Keyword::Inside, Keyword::Outside});
        break;
    case CssProperty::ListStyle:
        // Kept as written text. The last inside or outside word, if any, is also stored as the
        // keyword.
        ok = written();
        for (const int p : parts) {
            if (keywordOf(t.at(p)) == Keyword::Inside || keywordOf(t.at(p)) == Keyword::Outside)
                data->keyword = keywordOf(t.at(p));
        }
        break;
    default:
        // What the rich text reads as the page wrote it: a decoration, a border …
        ok = written();
        break;
    }
    if (!ok)
        return std::nullopt;
    return done();
}
