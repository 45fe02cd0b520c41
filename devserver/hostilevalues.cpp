#include "hostilevalues.h"

#include "handlerreplies.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Hostile {
namespace {

const QStringList &modeNames()
{
    static const QStringList names{
        QStringLiteral("long"), QStringLiteral("odd"), QStringLiteral("markup")};
    return names;
}

QString longText(const QString &text)
{
    const QString unit = text.isEmpty() ? QStringLiteral("长") : text;
    QString out = unit.repeated((LongLength + unit.size() - 1) / unit.size()).left(LongLength);
    // No character cut in two at the end.
    if (out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

QString oddText(const QString &text)
{
    // A letter with thirty combining marks on it.
    QString piled = QStringLiteral("e");
    for (char16_t mark = 0x0300; mark < 0x0300 + 30; ++mark)
        piled += QChar(mark);
    return QString(QChar(0x202E)) + text + QChar(0x200F) + QChar(u'\0') + QChar(0x2028) + piled
           + QStringLiteral("👨‍👩‍👧‍👦🇨🇳👍🏽") + QChar(0x2029)
           + QChar(0x2067) + QStringLiteral("שלום مرحبا") + QChar(0xFEFF) + QChar(0x202B)
           + QChar(0x200D);
}

QString markupText(const QString &text)
{
    const QString escaped = text.toHtmlEscaped();
    return QStringLiteral("<link rel=stylesheet href=\"x.css\"><b style=\"font-size: 96px\">%1</b>"
                          "<img src=\"/zor/files/none.png\" width=\"100%\" height=\"4000\">"
                          "<table border=\"1\"><tr><td>%1</td><td><h1>%1</h1></td></tr></table>"
                          "<script>alert(1)</script><style>* { display: none }</style>"
                          "<a href=\"javascript:alert(1)\">%1</a>&lt;&amp;&gt;<div><div><p>")
        .arg(escaped);
}

// The bytes `text` takes in a reply as it is sent: its JSON string, escapes and quotes and all
// (a control character takes six, a quote or a backslash two).
qsizetype sentSize(const QString &text)
{
    // "[" and "]" around it.
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).size() - 2;
}

} // namespace

QStringList names()
{
    return modeNames();
}

std::optional<HostileValues> fromName(const QString &name)
{
    switch (modeNames().indexOf(name)) {
    case 0:
        return HostileValues::Long;
    case 1:
        return HostileValues::Odd;
    case 2:
        return HostileValues::Markup;
    default:
        return std::nullopt;
    }
}

QString rewritten(HostileValues mode, const QString &text)
{
    switch (mode) {
    case HostileValues::None:
        return text;
    case HostileValues::Long:
        return longText(text);
    case HostileValues::Odd:
        return oddText(text);
    case HostileValues::Markup:
        return markupText(text);
    }
    return text;
}

QJsonObject rewritten(HostileValues mode, const QJsonObject &envelope)
{
    if (mode == HostileValues::None)
        return envelope;
    qsizetype budget = MaxAddedBytes;
    QJsonObject out = Handlers::withTexts(envelope, [mode, &budget](const QString &text) {
                          const QString changed = rewritten(mode, text);
                          const qsizetype before = sentSize(text);
                          // No character is sent in fewer bytes than the UTF-16 units it takes:
                          // a text that cannot fit is not written out to be measured.
                          if (changed.size() - before > budget)
                              return text;
                          const qsizetype added = sentSize(changed) - before;
                          if (added > budget)
                              return text;
                          budget -= added;
                          return changed;
                      }).toObject();
    const QString errCode = QStringLiteral("errCode");
    if (envelope.contains(errCode))
        out.insert(errCode, envelope.value(errCode));
    return out;
}

} // namespace Hostile
