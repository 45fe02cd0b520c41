#include "platform/ui/displaytext.h"

#include <QJsonArray>

#include <cstring>
#include <optional>

namespace DisplayText {
namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Whether a UTF-16 unit needs no closer look: it is kept as it is and is no right-to-left
// letter. Nearly every unit of a reply (ASCII, CJK) is answered by the first comparisons.
inline bool plain(char16_t c)
{
    if (c < 0x0590)
        return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
    if (c < 0x0900) // Hebrew to Arabic Extended: right-to-left letters, the Arabic letter mark
        return false;
    if (c < 0x200E)
        return true;
    if (c <= 0x202E) // the marks, the separators, the embeddings and overrides
        return c > 0x200F && c < 0x2028;
    if (c < 0x2066)
        return true;
    if (c <= 0x2069) // the isolates
        return false;
    if (c >= 0xD800 && c < 0xDC00) // the planes holding right-to-left scripts
        return c != 0xD802 && c != 0xD803 && c != 0xD83A && c != 0xD83B;
    return c < 0xFB1D || c > 0xFEFF; // the presentation forms
}

// The same question for a code point beyond the first plane.
inline bool plainBeyondFirstPlane(char32_t c)
{
    return !(c >= 0x10800 && c <= 0x10FFF) && !(c >= 0x1E800 && c <= 0x1EFFF);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class Action { Keep, Drop, Space };

Action actionFor(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' ? Action::Keep : Action::Drop;
    if (c == 0x200E || c == 0x200F || c == 0x061C)
        return Action::Drop;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return Action::Drop;
    if (c == 0x2028 || c == 0x2029)
        return Action::Space;
    return Action::Keep;
}

bool rightToLeft(char32_t c)
{
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

// The cleaned text when anything in `text` changes, else nothing.
std::optional<QString> cleaned(const QString &text)
{
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    qsizetype first = 0;
    while (first < size && plain(units[first].unicode()))
        ++first;
    if (first == size)
        return std::nullopt;
    // From the first unit that needs a look: what goes, what becomes a space, and whether a
    // right-to-left letter stays.
    QString out;
    bool changed = false;
    bool hasRightToLeft = false;
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = units[i].unicode();
        if (plain(c)) {
            if (changed)
                out.append(QChar(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            hasRightToLeft
                = hasRightToLeft || rightToLeft(QChar::surrogateToUcs4(c, units[i + 1].unicode()));
            if (changed)
                out.append(units + i, 2);
            ++i;
            continue;
        }
        const Action action = actionFor(c);
        if (action == Action::Keep) {
            hasRightToLeft = hasRightToLeft || rightToLeft(c);
            if (changed)
                out.append(QChar(c));
            continue;
        }
        if (!changed) {
            changed = true;
            out.reserve(size + 2);
            out.append(QStringView(units, i));
        }
        if (action == Action::Space)
            out.append(QLatin1Char(' '));
    }
    if (!hasRightToLeft) {
        if (!changed)
            return std::nullopt;
        return out;
    }
    // Laid out left to right whatever it holds: isolated, a right-to-left letter neither turns
    // the text around nor pulls the text beside it (a date, a number) into its run.
    const QStringView body = changed ? QStringView(out) : QStringView(text);
    QString wrapped;
    wrapped.reserve(body.size() + 2);
    wrapped.append(QChar(kLeftToRightIsolate));
    wrapped.append(body);
    wrapped.append(QChar(kPopDirectionalIsolate));
    return wrapped;
}

std::optional<QJsonObject> cleanedObject(const QJsonObject &object);
std::optional<QJsonArray> cleanedArray(const QJsonArray &array);

// `value` cleaned, when anything in it changes.
template<typename Value>
std::optional<QJsonValue> cleanedValue(const Value &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        if (auto text = cleaned(value.toString()))
            return QJsonValue(*text);
        break;
    case QJsonValue::Object:
        if (auto object = cleanedObject(value.toObject()))
            return QJsonValue(*object);
        break;
    case QJsonValue::Array:
        if (auto array = cleanedArray(value.toArray()))
            return QJsonValue(*array);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The containers are read in place; only one that holds a changed value is copied, once,
// and only that value replaced in the copy.
std::optional<QJsonObject> cleanedObject(const QJsonObject &object)
{
    std::optional<QJsonObject> out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (auto value = cleanedValue(it.value())) {
            if (!out)
                out = object;
            out->insert(it.key(), *value);
        }
    }
    return out;
}

std::optional<QJsonArray> cleanedArray(const QJsonArray &array)
{
    std::optional<QJsonArray> out;
    const qsizetype size = array.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (auto value = cleanedValue(array.at(i))) {
            if (!out)
                out = array;
            out->replace(i, *value);
        }
    }
    return out;
}

} // namespace

bool showsAsItIs(QByteArrayView json)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(json.data());
    const qsizetype size = json.size();
    qsizetype i = 0;
    while (i < size) {
        // Eight plain ASCII bytes at a time: none below 0x20, none a backslash, none above 0x7F.
        while (i + 8 <= size) {
            quint64 x;
            std::memcpy(&x, bytes + i, 8);
            constexpr quint64 ones = 0x0101010101010101ULL;
            constexpr quint64 high = 0x8080808080808080ULL;
            const quint64 control = (x - ones * 0x20) & ~x;
            const quint64 y = x ^ (ones * '\\');
            const quint64 backslash = (y - ones) & ~y;
            if (((control | backslash) & high) | (x & high))
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                return false;
            if (b != '\\') {
                ++i;
                continue;
            }
            // An escape: \b and \f are controls; \uXXXX may be anything.
            const char next = i + 1 < size ? char(bytes[i + 1]) : '\0';
            if (next == 'b' || next == 'f')
                return false;
            if (next != 'u') {
                i += 2;
                continue;
            }
            if (i + 5 >= size)
                return false;
            int unit = 0;
            for (int k = 2; k < 6; ++k) {
                const int digit = hexValue(char(bytes[i + k]));
                if (digit < 0)
                    return false;
                unit = unit * 16 + digit;
            }
            if (!plain(char16_t(unit)))
                return false;
            i += 6;
            continue;
        }
        // UTF-8 (a reply that parsed holds no broken sequence; one that is tells nothing).
        // Most sequences start a block with nothing to change: U+0080 to U+057F, U+1000 to
        // U+1FFF, U+3000 to U+CFFF (CJK).
        if (b < 0xC2 || b > 0xF4)
            return false;
        if (b <= 0xD5) {
            i += 2;
            continue;
        }
        if (b == 0xE1 || (b >= 0xE3 && b <= 0xEC)) {
            i += 3;
            continue;
        }
        // The others by their code point.
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (i + length > size)
            return false;
        char32_t c = b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (bytes[i + k] & 0x3F);
        if (c > 0xFFFF ? !plainBeyondFirstPlane(c) : !plain(char16_t(c)))
            return false;
        i += length;
    }
    return true;
}

QString neutralised(const QString &text)
{
    // Most texts hold nothing to change: they are returned as they are, without a copy.
    return cleaned(text).value_or(text);
}

QJsonValue neutralised(const QJsonValue &value)
{
    return cleanedValue(value).value_or(value);
}

QJsonObject neutralised(const QJsonObject &object)
{
    return cleanedObject(object).value_or(object);
}

} // namespace DisplayText
