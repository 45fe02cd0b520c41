#include "platform/ui/webhtml.h"

#include <QRegularExpression>
#include <QTextImageFormat>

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

} // namespace

QString adapted(const QString &html, qreal defaultFontPx)
{
    static const QRegularExpression picture(QStringLiteral(R"(<img\b[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Pictures first: their style may also hold a width the indent pass leaves alone.
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    for (auto it = picture.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(from, m.capturedStart() - from);
        out += markedPicture(m.captured());
        from = m.capturedEnd();
    }
    out += QStringView(html).mid(from);

    if (!out.contains(QLatin1String("em"), Qt::CaseInsensitive))
        return out;
    QString indented;
    indented.reserve(out.size());
    from = 0;
    for (auto it = styleAttribute().globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        indented += QStringView(out).mid(from, m.capturedStart(2) - from);
        indented += indentInPixels(m.captured(2), defaultFontPx);
        from = m.capturedEnd(2);
    }
    indented += QStringView(out).mid(from);
    return indented;
}

std::optional<qreal> percentWidth(const QTextImageFormat &format)
{
    const qreal width = format.width();
    if (width > -kPercentBase)
        return std::nullopt;
    return -width - kPercentBase;
}

} // namespace WebHtml
