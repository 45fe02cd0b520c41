#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Texts no department server should send, put in place of every text of the service's replies
// (at any depth; keys, numbers and the errCode stay), to see how the client takes them: what
// it lays out, what it keeps, and what it still holds once the screens are gone.
enum class HostileValues {
    None,
    // Every text 100,000 characters long: itself repeated, without a place to break.
    Long,
    // Bidirectional overrides and isolates, direction marks, combining marks piled on one
    // letter, emoji sequences, NUL, line and paragraph separators, right-to-left words.
    Odd,
    // HTML: pictures, tables, scripts, style sheets, links, a huge font.
    Markup,
};

namespace Hostile {

// The characters a Long text has.
constexpr qsizetype LongLength = 100'000;
// What the texts of one reply may add to it together, counted as sent (escaped JSON): the
// client refuses a reply over 8 MB, and a refused reply shows none of its texts. The texts
// beyond stay as they are.
constexpr qsizetype MaxAddedBytes = 6 * 1024 * 1024;

// "long", "odd", "markup" as the command line names them.
QStringList names();
std::optional<HostileValues> fromName(const QString &name);

QString rewritten(HostileValues mode, const QString &text);
// Every text of an envelope rewritten, but its errCode: the client still reads the reply as
// the call's success or refusal.
QJsonObject rewritten(HostileValues mode, const QJsonObject &envelope);

} // namespace Hostile
