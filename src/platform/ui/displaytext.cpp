#include "platform/ui/displaytext.h"

#include <QJsonArray>

namespace DisplayText {
namespace {

enum class Action { Keep, Drop, Space };

Action actionFor(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' ? Action::Keep : Action::Drop;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return Action::Drop;
    if (c == 0x2028 || c == 0x2029)
        return Action::Space;
    return Action::Keep;
}

} // namespace

QString neutralised(const QString &text)
{
    // Most texts hold nothing to change: they are returned as they are, without a copy.
    qsizetype first = 0;
    while (first < text.size() && actionFor(text.at(first).unicode()) == Action::Keep)
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (actionFor(c.unicode())) {
        case Action::Keep:
            out.append(c);
            break;
        case Action::Space:
            out.append(QLatin1Char(' '));
            break;
        case Action::Drop:
            break;
        }
    }
    return out;
}

QJsonValue neutralised(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return neutralised(value.toString());
    case QJsonValue::Object:
        return neutralised(value.toObject());
    case QJsonValue::Array: {
        QJsonArray out;
        const QJsonArray in = value.toArray();
        for (const QJsonValue &item : in)
            out.append(neutralised(item));
        return out;
    }
    default:
        return value;
    }
}

QJsonObject neutralised(const QJsonObject &object)
{
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), neutralised(it.value()));
    return out;
}

} // namespace DisplayText
