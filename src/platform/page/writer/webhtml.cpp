#include "platform/page/writer/webhtml.h"

#include "platform/page/style/pagestyle.h"
#include "platform/page/writer/markuptext.h"
#include "platform/page/writer/treewriter.h"

#include <QTextImageFormat>

namespace WebHtml {
namespace {

using Node = HtmlTree::Node;

// A share of the width travels as a width the rich text keeps but no page writes: -(1000 + n)
// for n percent. (Qt marks a width it cannot read as -2.)
constexpr qreal kPercentBase = 1000;

// Whether `n` is a style sheet that applies, as a browser picks them: a <style> (also in
// svg) or a <link rel="stylesheet"> with an address, of no type or CSS, for the screen;
// neither an alternate or disabled sheet nor a titled one of another set than the first
// titled sheet (`preferred`, set by it).
bool isAppliedSheet(const Node &n, QString &preferred)
{
    const bool style = n.name == u"style"
                       && (n.ns == HtmlTree::Namespace::Html || n.ns == HtmlTree::Namespace::Svg);
    bool alternate = false;
    if (!style) {
        if (n.name != u"link" || n.ns != HtmlTree::Namespace::Html
            || !n.hasAttribute(QLatin1StringView("href"))
            || n.hasAttribute(QLatin1StringView("disabled")))
            return false;
        // (The rel's keywords, split at ASCII white space.)
        QString words = n.attribute(QLatin1StringView("rel")).toLower();
        for (QChar &c : words) {
            if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r')
                c = u' ';
        }
        const QStringList rel = words.split(u' ', Qt::SkipEmptyParts);
        if (!rel.contains(u"stylesheet"))
            return false;
        alternate = rel.contains(u"alternate");
    }
    const QString type = n.attribute(QLatin1StringView("type"));
    // (Compared regardless of ASCII case only.)
    if (!type.isEmpty() && type.toLatin1().toLower() != "text/css")
        return false;
    if (alternate)
        return false;
    const QString title = n.attribute(QLatin1StringView("title"));
    if (!title.isEmpty()) {
        if (preferred.isNull())
            preferred = title;
        if (title != preferred)
            return false;
    }
    return PageStyle::mediaApplies(n.attribute(QLatin1StringView("media")));
}

} // namespace

Page Page::read(const QString &html)
{
    Page page;
    page.m_tree = HtmlTree::parse(html);
    page.m_length = html.size();
    const QList<Node> &nodes = page.m_tree.nodes();
    QString preferred;
    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node &n = nodes[i];
        if (n.isText() || !isAppliedSheet(n, preferred))
            continue;
        if (n.name == u"style") {
            Sheet sheet;
            for (int k = i + 1; k < n.end; ++k)
                sheet.text += nodes[k].text;
            page.m_sheets.append(sheet);
        } else {
            page.m_sheets.append({QString(), n.attribute(QLatin1StringView("href"))});
        }
    }
    return page;
}

QStringList Page::linkedSheets() const
{
    QStringList hrefs;
    for (const Sheet &sheet : m_sheets) {
        if (!sheet.href.isNull())
            hrefs.append(sheet.href);
    }
    return hrefs;
}

QString
Page::markup(const QHash<QString, QString> &linked, qreal defaultFontPx, qreal lineWidthPx) const
{
    PageStyle style;
    for (const Sheet &sheet : m_sheets) {
        if (sheet.href.isNull())
            style.addSheet(sheet.text);
        else if (const auto it = linked.constFind(sheet.href); it != linked.constEnd())
            style.addSheet(*it);
    }
    return TreeWriter(m_tree, style, defaultFontPx, lineWidthPx, m_length).write();
}

QString markup(const QString &html, qreal defaultFontPx)
{
    return Page::read(html).markup({}, defaultFontPx);
}

QString withPlacesToBreak(const QString &text)
{
    return MarkupText::withPlacesToBreak(text);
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

qreal percentWidthMark(qreal percent)
{
    return -(kPercentBase + percent);
}

std::optional<qreal> percentWidth(const QTextImageFormat &format)
{
    const qreal width = format.width();
    if (width > -kPercentBase)
        return std::nullopt;
    return -width - kPercentBase;
}

} // namespace WebHtml
