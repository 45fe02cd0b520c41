#include "platform/ui/htmlescape.h"

namespace HtmlEscape {

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString fill(const QString &htmlTemplate, const QStringList &values)
{
    const QLatin1String marker("%@");
    QString out;
    out.reserve(htmlTemplate.size());
    qsizetype from = 0;
    int index = 0;
    while (true) {
        const qsizetype at = htmlTemplate.indexOf(marker, from);
        if (at < 0)
            break;
        out += QStringView(htmlTemplate).mid(from, at - from);
        if (index < values.size())
            out += escape(values.at(index));
        ++index;
        from = at + marker.size();
    }
    out += QStringView(htmlTemplate).mid(from);
    return out;
}

} // namespace HtmlEscape
