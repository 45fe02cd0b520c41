#include "platform/ui/webhtml.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextImageFormat>

#include <array>

namespace WebHtml {
namespace {

// A share of the width travels as a width the rich text keeps but no page writes: -(1000 + n)
// for n percent. (Qt marks a width it cannot read as -2.)
constexpr qreal kPercentBase = 1000;

const QRegularExpression &styleAttribute()
{
    static const QRegularExpression re(QStringLiteral(R"((\bstyle\s*=\s*)("[^"]*"|'[^']*'))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString number(qreal value)
{
    return QString::number(value, 'g', 10);
}

// One style attribute's declarations, with text-indent in em in pixels.
QString indentInPixels(const QString &style, qreal defaultFontPx)
{
    static const QRegularExpression indent(
        QStringLiteral(R"(text-indent\s*:\s*([0-9]*\.?[0-9]+)\s*em\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fontSize(
        QStringLiteral(R"((?:^|[;\s"'])font-size\s*:\s*([0-9]*\.?[0-9]+)\s*px\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = indent.match(style);
    if (!found.hasMatch())
        return style;
    const QRegularExpressionMatch size = fontSize.match(style);
    const qreal em = size.hasMatch() ? size.captured(1).toDouble() : defaultFontPx;
    QString out = style;
    out.replace(found.capturedStart(),
                found.capturedLength(),
                QStringLiteral("text-indent: %1px").arg(number(found.captured(1).toDouble() * em)));
    return out;
}

// The four sides of a padding or margin declaration's value, in pixels: one to four lengths
// in px (or a bare 0), as CSS gives them (top, right, bottom, left; missing ones repeat).
// Nothing for any other unit.
std::optional<std::array<qreal, 4>> sides(const QString &value)
{
    static const QRegularExpression length(QStringLiteral(R"(^([0-9]*\.?[0-9]+)(px)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    QList<qreal> px;
    for (const QString &part : parts) {
        const QRegularExpressionMatch m = length.match(part);
        if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(1).toDouble() != 0))
            return std::nullopt;
        px.append(m.captured(1).toDouble());
    }
    const qreal top = px.at(0);
    const qreal right = px.value(1, top);
    const qreal bottom = px.value(2, top);
    const qreal left = px.value(3, right);
    return std::array<qreal, 4>{top, right, bottom, left};
}

// One style attribute's declarations with a padding read as margin: the rich text keeps a
// block's margins (and gives them to the blocks inside it) but reads no padding outside a
// table cell. The padding goes on top of the block's own margins; a value in another unit
// leaves the style as it is.
QString paddingAsMargin(const QString &style)
{
    static const QRegularExpression box(
        QStringLiteral(R"(^(padding|margin)(?:-(top|right|bottom|left))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList sideNames{QStringLiteral("top"),
                                       QStringLiteral("right"),
                                       QStringLiteral("bottom"),
                                       QStringLiteral("left")};
    std::array<qreal, 4> padding{0, 0, 0, 0};
    std::array<qreal, 4> margin{0, 0, 0, 0};
    bool padded = false;
    QStringList kept;
    for (const QString &declaration : style.split(QLatin1Char(';'))) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        const QRegularExpressionMatch m = box.match(declaration.left(colon).trimmed());
        if (colon < 0 || !m.hasMatch()) {
            if (!declaration.trimmed().isEmpty())
                kept.append(declaration.trimmed());
            continue;
        }
        const QString value = declaration.mid(colon + 1);
        const std::optional<std::array<qreal, 4>> lengths = sides(value);
        if (!lengths)
            return style;
        const bool isPadding = m.captured(1).toLower() == QLatin1String("padding");
        std::array<qreal, 4> &target = isPadding ? padding : margin;
        if (m.captured(2).isEmpty())
            target = *lengths;
        else if (value.simplified().contains(QLatin1Char(' ')))
            return style; // a single side takes one length
        else
            target[sideNames.indexOf(m.captured(2).toLower())] = lengths->at(0);
        padded = padded || isPadding;
    }
    if (!padded || padding == std::array<qreal, 4>{0, 0, 0, 0})
        return style;
    for (int i = 0; i < 4; ++i)
        kept.append(QStringLiteral("margin-%1: %2px")
                        .arg(sideNames.at(i), number(margin.at(i) + padding.at(i))));
    return kept.join(QStringLiteral("; "));
}

// The name of the tag that starts with the '<' at `i`, in lower case: "p", "/head"; empty
// for a '<' that starts no tag.
QString tagName(const QString &html, qsizetype i)
{
    qsizetype end = i + 1;
    if (end < html.size() && html.at(end) == QLatin1Char('/'))
        ++end;
    const qsizetype name = end;
    while (end < html.size() && html.at(end).isLetterOrNumber())
        ++end;
    if (end == name)
        return QString();
    return html.mid(i + 1, end - i - 1).toLower();
}

// The name of the element whose tag holds `position`, in lower case.
QString elementAt(const QString &html, qsizetype position)
{
    const qsizetype open = html.lastIndexOf(QLatin1Char('<'), position);
    return open < 0 ? QString() : tagName(html, open);
}

// One picture's tag with its share of the width marked, from its width attribute or its
// style (the style wins, as it does in a browser).
QString markedPicture(const QString &tag)
{
    static const QRegularExpression widthAttribute(
        QStringLiteral(R"(\swidth\s*=\s*(["']?)\s*([0-9]*\.?[0-9]+)\s*%\s*\1)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleWidth(
        QStringLiteral(R"((^|[;\s"'])width\s*:\s*([0-9]*\.?[0-9]+)\s*%\s*;?)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = tag;
    std::optional<qreal> percent;
    const QRegularExpressionMatch style = styleAttribute().match(out);
    if (style.hasMatch()) {
        QString value = style.captured(2);
        const QRegularExpressionMatch width = styleWidth.match(value);
        if (width.hasMatch()) {
            percent = width.captured(2).toDouble();
            value.replace(width.capturedStart(), width.capturedLength(), width.captured(1));
            out.replace(style.capturedStart(2), style.capturedLength(2), value);
        }
    }
    const QRegularExpressionMatch attribute = widthAttribute.match(out);
    if (attribute.hasMatch()) {
        if (!percent)
            percent = attribute.captured(2).toDouble();
        out.remove(attribute.capturedStart(), attribute.capturedLength());
    }
    if (!percent)
        return tag;
    const qreal mark = -(kPercentBase + qBound(0.0, *percent, 100.0));
    const qsizetype name = out.indexOf(QRegularExpression(
                               QStringLiteral("<img"), QRegularExpression::CaseInsensitiveOption))
                           + 4;
    out.insert(name, QStringLiteral(" width=\"%1\"").arg(number(mark)));
    return out;
}

// Whether a line may break after `c` whatever follows: white space, and the CJK scripts
// (and whatever lies above them), which break between any two characters.
bool breaksAfter(QChar c)
{
    return c.isSpace() || c.unicode() >= 0x2E80;
}

// Where the markup that starts with the '<' at `i` ends: a tag (up to its '>' outside quotes),
// a comment, or a style sheet or script with what it holds, which is no text of the page.
qsizetype markupEnd(const QString &html, qsizetype i)
{
    const qsizetype size = html.size();
    if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
        const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
        return close < 0 ? size : close + 3;
    }
    qsizetype end;
    QChar quote;
    for (end = i + 1; end < size; ++end) {
        const QChar t = html.at(end);
        if (!quote.isNull()) {
            if (t == quote)
                quote = QChar();
        } else if (t == QLatin1Char('"') || t == QLatin1Char('\'')) {
            quote = t;
        } else if (t == QLatin1Char('>')) {
            break;
        }
    }
    end = qMin(end + 1, size);
    const bool closed = end - i >= 2 && QStringView(html).mid(end - 2, 2) == QLatin1String("/>");
    for (const QLatin1String raw : {QLatin1String("style"), QLatin1String("script")}) {
        if (!closed && tagName(html, i) == raw) {
            const qsizetype close
                = html.indexOf(QLatin1String("</") + raw, end, Qt::CaseInsensitive);
            return close < 0 ? size : close;
        }
    }
    return end;
}

// A zero-width space after each LongestRun characters of text without a place to break, where
// the text goes on. In markup, tags, comments and what style and script elements hold are
// copied as they are, an entity counts as one character, and a run goes on across the tags
// inside it ("a<b>b</b>c" is one run).
QString withBreaks(const QString &text, bool markup)
{
    constexpr QChar zeroWidthSpace(0x200B);
    QString out;
    out.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = text.at(i);
        if (markup && c == QLatin1Char('<')) {
            const qsizetype end = markupEnd(text, i);
            out += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype next = i + 1;
        if (markup && c == QLatin1Char('&')) {
            // An entity ("&amp;", "&#8203;") is one character.
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i + 1);
            if (semicolon > i + 1 && semicolon - i <= 10) {
                bool word = true;
                for (qsizetype k = i + 1; k < semicolon && word; ++k)
                    word = text.at(k).isLetterOrNumber() || text.at(k) == QLatin1Char('#');
                if (word)
                    next = semicolon + 1;
            }
        }
        if (breaksAfter(c) && next == i + 1) {
            run = 0;
        } else if (++run > LongestRun) {
            out += zeroWidthSpace;
            run = 1;
        }
        out += QStringView(text).mid(i, next - i);
        i = next;
    }
    return out;
}

// The rich text reads a <link> that is not closed, and a <head> wherever it stands, as an
// element that hides what it holds: the rest of the page when nothing closes it. Each link is
// closed where it stands (a style sheet it names still loads), and the head's own tags go;
// what a head holds (title, meta, style sheets, scripts) shows nothing by itself.
QString withoutHidingElements(const QString &html)
{
    if (!html.contains(QLatin1String("<link"), Qt::CaseInsensitive)
        && !html.contains(QLatin1String("head"), Qt::CaseInsensitive))
        return html;
    QString out;
    out.reserve(html.size() + 16);
    qsizetype from = 0;
    for (qsizetype i = html.indexOf(QLatin1Char('<')); i >= 0;
         i = html.indexOf(QLatin1Char('<'), i)) {
        const qsizetype end = markupEnd(html, i);
        const QString name = tagName(html, i);
        if (name == QLatin1String("head") || name == QLatin1String("/head")) {
            out += QStringView(html).mid(from, i - from);
            from = end;
        } else if (name == QLatin1String("link") && html.at(end - 1) == QLatin1Char('>')
                   && html.at(end - 2) != QLatin1Char('/')) {
            out += QStringView(html).mid(from, end - 1 - from);
            out += QLatin1String(" />");
            from = end;
        }
        i = end;
    }
    out += QStringView(html).mid(from);
    return out;
}

} // namespace

QString withPlacesToBreak(const QString &text)
{
    return withBreaks(text, false);
}

QString shortened(const QString &html, qsizetype maxCharacters)
{
    if (html.size() <= maxCharacters)
        return html;
    qsizetype cut = maxCharacters;
    // A tag cut in two would swallow what stands before it.
    const qsizetype open = html.lastIndexOf(QLatin1Char('<'), cut - 1);
    const qsizetype close = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    if (open >= 0 && (close < 0 || close >= cut))
        cut = open;
    // Nor is a character cut in two.
    if (cut > 0 && html.at(cut - 1).isHighSurrogate())
        --cut;
    return html.left(cut) + QChar(0x2026);
}

QString adapted(const QString &html, qreal defaultFontPx)
{
    static const QRegularExpression picture(QStringLiteral(R"(<img\b[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString page = withoutHidingElements(html);
    // Pictures first: their style may also hold a width the indent pass leaves alone.
    QString out;
    out.reserve(page.size());
    qsizetype from = 0;
    for (auto it = picture.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(page).mid(from, m.capturedStart() - from);
        out += markedPicture(m.captured());
        from = m.capturedEnd();
    }
    out += QStringView(page).mid(from);
    out = withBreaks(out, true);
    // The rich text draws a rule across the whole frame, whatever block it stands in; in a
    // block of its own it takes the margins (and padding) of the blocks around it.
    static const QRegularExpression rule(QStringLiteral(R"((<hr\b[^>]*>))"),
                                         QRegularExpression::CaseInsensitiveOption);
    out.replace(rule, QStringLiteral("<div>\\1</div>"));

    if (!out.contains(QLatin1String("em"), Qt::CaseInsensitive)
        && !out.contains(QLatin1String("padding"), Qt::CaseInsensitive))
        return out;
    // Blocks whose padding the rich text would drop; a table cell reads its own.
    static const QStringList blocks{QStringLiteral("div"),
                                    QStringLiteral("p"),
                                    QStringLiteral("blockquote"),
                                    QStringLiteral("center"),
                                    QStringLiteral("pre"),
                                    QStringLiteral("h1"),
                                    QStringLiteral("h2"),
                                    QStringLiteral("h3"),
                                    QStringLiteral("h4"),
                                    QStringLiteral("h5"),
                                    QStringLiteral("h6")};
    QString styled;
    styled.reserve(out.size());
    from = 0;
    for (auto it = styleAttribute().globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        styled += QStringView(out).mid(from, m.capturedStart(2) - from);
        const QString quoted = m.captured(2);
        QString style = indentInPixels(quoted.mid(1, quoted.size() - 2), defaultFontPx);
        if (blocks.contains(elementAt(out, m.capturedStart())))
            style = paddingAsMargin(style);
        styled += quoted.front() + style + quoted.back();
        from = m.capturedEnd(2);
    }
    styled += QStringView(out).mid(from);
    return styled;
}

std::optional<qreal> percentWidth(const QTextImageFormat &format)
{
    const qreal width = format.width();
    if (width > -kPercentBase)
        return std::nullopt;
    return -width - kPercentBase;
}

} // namespace WebHtml
