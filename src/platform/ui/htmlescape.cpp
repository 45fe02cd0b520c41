#include "platform/ui/htmlescape.h"

namespace HtmlEscape {

QString escape(const QString &text)
{
    // Qt leaves the apostrophe alone; attribute values we quote with it must not end early.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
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
