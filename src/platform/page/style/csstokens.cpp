/*
 * Tokenizes CSS text after the standard's preprocessing, and writes tokens back as text. List
 * preprocesses its text and runs a Tokenizer over all of it. Parts preprocesses a whole sheet
 * once; each call to next tokenizes only up to the first block that closes at the top level, into
 * a List it reuses. Tokens refer to their text by view, either into the preprocessed text or into
 * a decoded string kept in the list's m_decoded when escapes changed it. Each opening token
 * records the index of its match, which after, significant, commaSeparated and afterAtRule use to
 * step over whole blocks.
 */
#include "platform/page/style/csstokens.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace CssTokens {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Where the text ends: reads past it give this.
constexpr char16_t kEnd = 0;

bool isNewline(char16_t c)
{
    return c == u'\n';
}

// Preprocessing turned carriage returns and form feeds into newlines, so these three characters
// cover all white space.
bool isWhitespace(char16_t c)
{
    return c == u'\n' || c == u'\t' || c == u' ';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Only for a hex digit: c | 0x20 lower-cases A–F, so 'B' gives 'b' - 'a' + 10 = 11.
char32_t hexValue(char16_t c)
{
    return isDigit(c) ? c - u'0' : (c | 0x20) - u'a' + 10;
}

// Every non-ASCII code unit, surrogate halves included, may start a name.
bool isNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}

bool isName(char16_t c)
{
    return isNameStart(c) || isDigit(c) || c == u'-';
}

bool isNonPrintable(char16_t c)
{
    return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// Code points above U+FFFF become a surrogate pair; for example, U+10000 becomes D800 DC00.
void appendCodePoint(QString &out, char32_t c)
{
    if (c > 0xFFFF) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// The standard's preprocessing of the input stream; `whole`, when given, is `css` as a string.
QString preprocessed(QStringView css, const QString *whole = nullptr)
{
    // (Most sheets have nothing to replace: kept as they are, or copied at once.)
    if (std::none_of(css.cbegin(), css.cend(), [](QChar c) {
            return c == u'\r' || c == u'\f' || c.unicode() == 0;
        }))
        return whole ? *whole : css.toString();
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size(); ++i) {
        const char16_t c = css[i].unicode();
        // CR LF becomes one newline, and a lone CR or FF also becomes one, so the output is never
        // longer than the reserved size.
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < css.size() && css[i + 1] == u'\n')
                ++i;
        } else if (c == u'\f') {
            out += u'\n';
        } else if (c == 0) {
            out += QChar(char16_t(kReplacement));
        } else {
            out += QChar(c);
        }
    }
    return out;
}

class Tokenizer
{
public:
    // Appends tokens to out and decoded strings to decoded, reading the text from offset from; all
    // three must outlive the tokenizer.
    Tokenizer(const QString &text, QList<Token> &out, QList<QString> &decoded, qsizetype from = 0)
        : m_s(text)
        , m_out(out)
        , m_decoded(decoded)
        , m_i(from)
    {}

    // Tokenizes to the end, or with `part`, to the end of the first block that closes at the
    // top level. Returns where it stopped.
    qsizetype run(bool part = false)
    {
        // Open blocks and functions, by index, to match each with its end.
        QList<int> open;
        for (;;) {
            std::optional<Token> next = this->next();
            if (!next)
                break;
            Token &t = *next;
            const int index = int(m_out.size());
            switch (t.type) {
            case Type::OpenSquare:
            case Type::OpenParen:
            case Type::OpenCurly:
            case Type::Function:
                // -2 marks a block that is still open; it is replaced by the index of its close,
                // or by the token count at the end.
                t.match = -2; // set below
                open.append(index);
                break;
            case Type::CloseSquare:
            case Type::CloseParen:
            case Type::CloseCurly:
                // A closing token ends only the block it belongs to; another is a token of
                // its own.
                if (!open.isEmpty() && closes(m_out[open.last()].type, t.type)) {
                    m_out[open.last()].match = index;
                    open.removeLast();
                    // With part, the first '}' that empties the stack ends the run, and the closer
                    // is included. A top-level statement ending in ';' does not end the run, so it
                    // joins the next block's part.
                    if (part && open.isEmpty() && t.type == Type::CloseCurly) {
                        m_out.append(std::move(t));
                        return m_i;
                    }
                }
                break;
            default:
                break;
            }
            m_out.append(std::move(t));
        }
        // Blocks left open match one past the last token, so they run to the end of the list.
        for (const int index : std::as_const(open))
            m_out[index].match = int(m_out.size());
        return m_i;
    }

private:
    // Functions and parentheses both close with ')'.
    static bool closes(Type opener, Type closer)
    {
        switch (opener) {
        case Type::OpenSquare:
            return closer == Type::CloseSquare;
        case Type::OpenCurly:
            return closer == Type::CloseCurly;
        default:
            return closer == Type::CloseParen;
        }
    }

    char16_t peek(qsizetype ahead = 0) const
    {
        const qsizetype at = m_i + ahead;
        return at < m_s.size() ? m_s[at].unicode() : kEnd;
    }
    bool atEnd(qsizetype ahead = 0) const { return m_i + ahead >= m_s.size(); }

    bool validEscape(qsizetype ahead) const
    {
        // A backslash at the very end counts as valid: the newline check sees kEnd, and escaped
        // then gives U+FFFD.
        return !atEnd(ahead) && peek(ahead) == u'\\' && !isNewline(peek(ahead + 1));
    }

    bool startsIdent(qsizetype ahead) const
    {
        if (atEnd(ahead))
            return false;
        const char16_t c = peek(ahead);
        if (c == u'-') {
            // "-a", "--" and "-\41" start identifiers; "-5" does not, because it starts a number.
            return (!atEnd(ahead + 1) && (isNameStart(peek(ahead + 1)) || peek(ahead + 1) == u'-'))
                   || validEscape(ahead + 1);
        }
        if (isNameStart(c))
            return true;
        return c == u'\\' && validEscape(ahead);
    }

    bool startsNumber(qsizetype ahead) const
    {
        const char16_t c = peek(ahead);
        if (c == u'+' || c == u'-') {
            // "+5", "-.5" and ".5" start numbers; a "+." with no digit after it does not.
            return isDigit(peek(ahead + 1))
                   || (peek(ahead + 1) == u'.' && isDigit(peek(ahead + 2)));
        }
        if (c == u'.')
            return isDigit(peek(ahead + 1));
        return !atEnd(ahead) && isDigit(c);
    }

    // After a backslash that starts a valid escape.
    char32_t escaped()
    {
        if (atEnd())
            return kReplacement;
        const char16_t c = peek();
        if (isHexDigit(c)) {
            char32_t value = 0;
            int digits = 0;
            // Reads at most six hex digits, then eats one white space character, so "\41 x" gives
            // 0x41 followed by x.
            while (digits < 6 && !atEnd() && isHexDigit(peek())) {
                value = value * 16 + hexValue(peek());
                ++m_i;
                ++digits;
            }
            if (!atEnd() && isWhitespace(peek()))
                ++m_i;
            // Zero, surrogate code points and values past U+10FFFF all become U+FFFD.
            if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
                return kReplacement;
            return value;
        }
        // Any other character escapes itself: "\." is a plain '.'.
        ++m_i;
        // A character written in two halves stays whole.
        if (QChar::isHighSurrogate(c) && !atEnd() && QChar::isLowSurrogate(peek())) {
            const char16_t low = peek();
            ++m_i;
            return QChar::surrogateToUcs4(c, low);
        }
        return c;
    }

    // `value` kept where tokens can refer to it.
    QStringView keep(QString value)
    {
        // The view points into the string kept in m_decoded, so it lives as long as that entry;
        // Parts::next clears the list for each part.
        m_decoded.append(std::move(value));
        return m_decoded.last();
    }

    QStringView name()
    {
        const qsizetype start = m_i;
        while (!atEnd() && isName(peek()))
            ++m_i;
        // Without an escape the name is a view of the text itself, and nothing is copied.
        if (!validEscape(0))
            return QStringView(m_s).mid(start, m_i - start);
        QString out = m_s.mid(start, m_i - start);
        while (!atEnd()) {
            if (isName(peek())) {
                out += m_s[m_i];
                ++m_i;
            } else if (validEscape(0)) {
                ++m_i;
                appendCodePoint(out, escaped());
            } else {
                break;
            }
        }
        return keep(std::move(out));
    }

    Token numeric()
    {
        Token t;
        // The token's from and to cover only the number, without the unit or '%', which is why
        // next leaves them alone for numeric tokens.
        const qsizetype start = m_i;
        if (peek() == u'+' || peek() == u'-')
            ++m_i;
        while (isDigit(peek()))
            ++m_i;
        // A '.' counts only with a digit after it, and an 'e' only with a digit, or a sign and a
        // digit, after it. So "1.e3" gives the number 1, and "2em" gives the number 2 with unit
        // em.
        if (peek() == u'.' && isDigit(peek(1))) {
            m_i += 2;
            while (isDigit(peek()))
                ++m_i;
        }
        if ((peek() == u'e' || peek() == u'E')
            && (isDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isDigit(peek(2))))) {
            m_i += 2;
            while (isDigit(peek()))
                ++m_i;
        }
        t.from = int(start);
        t.to = int(m_i);
        t.number = QStringView(m_s).mid(start, m_i - start).toDouble();
        if (startsIdent(0)) {
            t.type = Type::Dimension;
            t.value = name();
        } else if (peek() == u'%') {
            ++m_i;
            t.type = Type::Percentage;
        } else {
            t.type = Type::Number;
        }
        return t;
    }

    Token string(char16_t quote)
    {
        Token t;
        t.type = Type::String;
        ++m_i;
        // (Most strings have no escape: their value is their text.)
        const qsizetype start = m_i;
        while (!atEnd() && peek() != quote && peek() != u'\\' && !isNewline(peek()))
            ++m_i;
        // The fast path stops at the quote, a newline or the end. An unclosed string at the end is
        // still a String; a newline makes it BadString and is left unread.
        if (atEnd() || peek() != u'\\') {
            t.value = QStringView(m_s).mid(start, m_i - start);
            if (atEnd())
                return t;
            if (peek() == quote)
                ++m_i;
            else
                t.type = Type::BadString; // the newline follows it
            return t;
        }
        // With an escape, the text read so far is copied and the rest is decoded into that copy.
        QString value = m_s.mid(start, m_i - start);
        while (!atEnd()) {
            const char16_t c = peek();
            if (c == quote) {
                ++m_i;
                break;
            }
            if (isNewline(c)) {
                // Not taken: the newline follows the bad string.
                t.type = Type::BadString;
                break;
            }
            ++m_i;
            if (c == u'\\') {
                // A backslash at the end is dropped; a backslash followed by a newline is a line
                // continuation, and both are removed.
                if (atEnd())
                    break;
                if (isNewline(peek()))
                    ++m_i;
                else
                    appendCodePoint(value, escaped());
                continue;
            }
            value += QChar(c);
        }
        t.value = keep(std::move(value));
        return t;
    }

    // Skips what is left of a bad url up to and including ')', stepping over escapes so that "\)"
    // does not end it.
    void badUrlRemnants()
    {
        while (!atEnd()) {
            if (peek() == u')') {
                ++m_i;
                return;
            }
            if (validEscape(0)) {
                ++m_i;
                escaped();
            } else {
                ++m_i;
            }
        }
    }

    // Called after "url(" when no quote follows, to read an unquoted address.
    Token url()
    {
        Token t;
        t.type = Type::Url;
        QString value;
        // Example "url( a.png )": white space around the address is dropped and the value is
        // a.png. "url(a b)" gives a BadUrl with an empty value.
        while (isWhitespace(peek()) && !atEnd())
            ++m_i;
        while (!atEnd()) {
            const char16_t c = peek();
            if (c == u')') {
                ++m_i;
                break;
            }
            if (isWhitespace(c)) {
                while (!atEnd() && isWhitespace(peek()))
                    ++m_i;
                if (atEnd())
                    break;
                if (peek() == u')') {
                    ++m_i;
                    break;
                }
                badUrlRemnants();
                t.type = Type::BadUrl;
                break;
            }
            if (c == u'"' || c == u'\'' || c == u'(' || isNonPrintable(c)) {
                badUrlRemnants();
                t.type = Type::BadUrl;
                break;
            }
            if (c == u'\\') {
                if (validEscape(0)) {
                    ++m_i;
                    appendCodePoint(value, escaped());
                    continue;
                }
                badUrlRemnants();
                t.type = Type::BadUrl;
                break;
            }
            value += QChar(c);
            ++m_i;
        }
        if (t.type == Type::Url)
            t.value = keep(std::move(value));
        return t;
    }

    // Gives an identifier, a function name with its '(' already eaten, or an unquoted url token.
    Token identLike()
    {
        Token t;
        t.value = name();
        if (peek() == u'(' && equalsAscii(t.value, QLatin1StringView("url"))) {
            ++m_i;
            // Leaves at most one white space character so it becomes its own token: "url(  'a')"
            // gives the Function url, white space, the string and ')'.
            while (isWhitespace(peek()) && isWhitespace(peek(1)))
                ++m_i;
            const char16_t c = isWhitespace(peek()) ? peek(1) : peek();
            if (c == u'"' || c == u'\'') {
                t.type = Type::Function;
                return t;
            }
            return url();
        }
        if (peek() == u'(') {
            ++m_i;
            t.type = Type::Function;
            return t;
        }
        t.type = Type::Ident;
        return t;
    }

    Token delim()
    {
        Token t;
        t.type = Type::Delim;
        t.delim = peek();
        ++m_i;
        return t;
    }

    Token simple(Type type)
    {
        Token t;
        t.type = type;
        ++m_i;
        return t;
    }

    // The next token; nothing when only comments are left.
    std::optional<Token> next()
    {
        // Comments are no tokens: they end where "*/" does, or with the input.
        while (peek() == u'/' && peek(1) == u'*') {
            // An unclosed comment runs to the end of the text; several comments in a row are all
            // skipped.
            const qsizetype close = m_s.indexOf(u"*/", m_i + 2);
            m_i = close < 0 ? m_s.size() : close + 2;
        }
        if (atEnd())
            return std::nullopt;
        const qsizetype start = m_i;
        Token t = nextUnplaced();
        if (t.type != Type::Number && t.type != Type::Percentage && t.type != Type::Dimension) {
            // Other tokens span everything from their first character to where reading stopped.
            t.from = int(start);
            t.to = int(m_i);
        }
        return t;
    }

    // Chooses a token by its first character; next sets the token's span afterwards.
    Token nextUnplaced()
    {
        const char16_t c = peek();
        // A run of white space of any length becomes one token.
        if (isWhitespace(c)) {
            while (!atEnd() && isWhitespace(peek()))
                ++m_i;
            Token t;
            t.type = Type::Whitespace;
            return t;
        }
        switch (c) {
        case u'"':
        case u'\'':
            return string(c);
        case u'#':
            // idHash is set when what follows '#' could start an identifier: "#a1" sets it, "#1a"
            // does not.
            if (isName(peek(1)) || validEscape(1)) {
                Token t;
                t.type = Type::Hash;
                ++m_i;
                t.idHash = startsIdent(0);
                t.value = name();
                return t;
            }
            return delim();
        case u'(':
            return simple(Type::OpenParen);
        case u')':
            return simple(Type::CloseParen);
        case u'[':
            return simple(Type::OpenSquare);
        case u']':
            return simple(Type::CloseSquare);
        case u'{':
            return simple(Type::OpenCurly);
        case u'}':
            return simple(Type::CloseCurly);
        case u',':
            return simple(Type::Comma);
        case u':':
            return simple(Type::Colon);
        case u';':
            return simple(Type::Semicolon);
        case u'+':
        case u'.':
            // '+' or '.' starts a number only when a digit follows, as in "+.5"; otherwise it is a
            // delim.
            return startsNumber(0) ? numeric() : delim();
        case u'-':
            if (startsNumber(0))
                return numeric();
            // "-->" here and "<!--" below are tokens of their own.
            if (peek(1) == u'-' && peek(2) == u'>') {
                m_i += 3;
                Token t;
                t.type = Type::Cdc;
                return t;
            }
            return startsIdent(0) ? identLike() : delim();
        case u'<':
            if (peek(1) == u'!' && peek(2) == u'-' && peek(3) == u'-') {
                m_i += 4;
                Token t;
                t.type = Type::Cdo;
                return t;
            }
            return delim();
        case u'@':
            // '@' makes an at-keyword only when an identifier follows it.
            if (startsIdent(1)) {
                ++m_i;
                Token t;
                t.type = Type::AtKeyword;
                t.value = name();
                return t;
            }
            return delim();
        case u'\\':
            return validEscape(0) ? identLike() : delim();
        default:
            break;
        }
        if (isDigit(c))
            return numeric();
        if (isNameStart(c))
            return identLike();
        return delim();
    }

    // The text being read, held by reference: tokens' views point into it, so it must outlive
    // them.
    const QString &m_s;
    QList<Token> &m_out;
    QList<QString> &m_decoded;
    qsizetype m_i;
};

// Whether two tokens written one after the other would read as one (or as other tokens):
// the pairs the CSS object model separates when it writes tokens again.
bool needSeparating(const Token &a, const Token &b)
{
    const bool bWordLike = b.type == Type::Ident || b.type == Type::Function || b.type == Type::Url
                           || b.type == Type::BadUrl || b.isDelim(u'-') || b.type == Type::Number
                           || b.type == Type::Percentage || b.type == Type::Dimension;
    switch (a.type) {
    case Type::Ident:
        return bWordLike || b.type == Type::Cdc || b.type == Type::OpenParen;
    case Type::AtKeyword:
    case Type::Hash:
    case Type::Dimension:
        return bWordLike || b.type == Type::Cdc;
    case Type::Number:
        // A number followed by an identifier would read as a dimension, and a number followed by
        // '%' as a percentage, so a space goes between them.
        return (bWordLike && !b.isDelim(u'-')) || b.isDelim(u'%');
    case Type::Delim:
        switch (a.delim) {
        case u'#':
        case u'-':
            return bWordLike;
        case u'@':
            return b.type == Type::Ident || b.type == Type::Function || b.type == Type::Url
                   || b.type == Type::BadUrl || b.isDelim(u'-');
        case u'.':
        case u'+':
            return b.type == Type::Number || b.type == Type::Percentage
                   || b.type == Type::Dimension;
        case u'/':
            // "/" followed by "*" would open a comment.
            return b.isDelim(u'*');
        case u'\\':
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

void appendHexEscape(QString &out, char32_t c)
{
    // The trailing space ends the escape, so a hex digit written after it is not read into it;
    // 0x0A becomes "\a ".
    out += u'\\';
    out += QString::number(uint(c), 16);
    out += u' ';
}

// Quotes s: '"' and '\' get a backslash, and control characters get a hex escape.
void appendString(QString &out, QStringView s)
{
    out += u'"';
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            appendHexEscape(out, c);
        } else {
            out += ch;
        }
    }
    out += u'"';
}

} // namespace

// Both constructors preprocess and tokenize at once; the QString one lets text with nothing to
// replace be returned as given rather than rebuilt from a view.
List::List(QStringView css)
    : m_text(preprocessed(css))
{
    tokenize();
}

List::List(const QString &css)
    : m_text(preprocessed(css, &css))
{
    tokenize();
}

void List::tokenize()
{
    // Room for the most tokens the text can hold (one a character), made at once: a list
    // that grew would be copied to new pages, and what is never written takes no page.
    m_tokens.reserve(m_text.size() + 1);
    // Each token takes at least one character, so there are at most m_text.size() tokens and the
    // reserve above is never outgrown.
    Tokenizer(m_text, m_tokens, m_decoded).run();
}

Parts::Parts(const QString &css)
    : m_text(preprocessed(css, &css))
{}

bool Parts::next(List &part)
{
    // Every part keeps the whole sheet as its text, so token positions index the sheet, not the
    // part.
    part.m_text = m_text;
    part.m_tokens.clear(); // (keeping its room: each part is written where the last was)
    part.m_decoded.clear();
    if (m_at >= m_text.size())
        return false;
    // Continues where the last part stopped, and runs to the end of the first top-level block.
    m_at = Tokenizer(m_text, part.m_tokens, part.m_decoded, m_at).run(true);
    // A tail of only comments yields no tokens, and so ends the walk.
    return !part.m_tokens.isEmpty();
}

int List::after(int i) const
{
    const Token &t = m_tokens.at(i);
    // A block-opening token steps past its match; the min keeps an unclosed block, whose match is
    // size(), at the end.
    return t.opensBlock() ? std::min(t.match + 1, size()) : i + 1;
}

QVarLengthArray<int, 16> List::significant(int begin, int end) const
{
    QVarLengthArray<int, 16> out;
    // Steps by after, so tokens inside blocks are never listed.
    for (int i = begin; i < end; i = after(i)) {
        if (m_tokens.at(i).type != Type::Whitespace)
            out.append(i);
    }
    return out;
}

QList<std::pair<int, int>> List::commaSeparated(int begin, int end) const
{
    QList<std::pair<int, int>> parts;
    int from = begin;
    // Commas inside blocks do not split. An empty range gives one empty part, and "a,,b" gives an
    // empty middle part.
    for (int i = begin; i < end; i = after(i)) {
        if (m_tokens.at(i).type == Type::Comma) {
            parts.append({from, i});
            from = i + 1;
        }
    }
    parts.append({from, end});
    return parts;
}

QString List::serialized(int begin, int end) const
{
    QString out;
    // What blocks opened in the range and left open at its end need to close.
    QVarLengthArray<char16_t, 8> unclosed;
    const Token *previous = nullptr;
    bool space = false;
    for (int i = begin; i < end; ++i) {
        const Token &t = m_tokens.at(i);
        if (t.type == Type::Whitespace) {
            // White space collapses to one space that is written only before a later token, so
            // leading and trailing white space is dropped.
            space = previous != nullptr;
            continue;
        }
        // A space is also added where the two tokens would otherwise run together.
        if (space || (previous && needSeparating(*previous, t)))
            out += u' ';
        space = false;
        previous = &t;
        switch (t.type) {
        case Type::Ident:
            out += serializedIdent(t.value);
            break;
        case Type::Function:
            out += serializedIdent(t.value);
            out += u'(';
            break;
        case Type::AtKeyword:
            out += u'@';
            out += serializedIdent(t.value);
            break;
        case Type::Hash:
            out += u'#';
            if (t.idHash) {
                out += serializedIdent(t.value);
            } else {
                // A name that starts with a digit is still written as one.
                for (const QChar c : t.value) {
                    // "#1a" keeps its digit as it is, where serializedIdent would escape it; other
                    // characters are escaped one at a time.
                    if (isName(c.unicode()))
                        out += c;
                    else
                        out += serializedIdent(QStringView(&c, 1));
                }
            }
            break;
        case Type::String:
        case Type::BadString:
            appendString(out, t.value);
            break;
        case Type::Url:
        case Type::BadUrl: {
            // Quoted only where the address has what a bare url cannot hold.
            const bool bare = std::none_of(t.value.cbegin(), t.value.cend(), [](QChar c) {
                return c == u'(' || c == u')' || c == u'"' || c == u'\'' || c == u'\\'
                       || isWhitespace(c.unicode()) || isNonPrintable(c.unicode());
            });
            out += u"url(";
            if (bare)
                out += t.value;
            else
                appendString(out, t.value);
            out += u')';
            break;
        }
        case Type::Delim:
            // A lone backslash delim is written with a newline after it, which cannot be read as
            // an escape.
            if (t.delim == u'\\')
                out += u"\\\n";
            else
                out += QChar(t.delim);
            break;
        case Type::Number:
            out += written(t);
            break;
        case Type::Percentage:
            out += written(t);
            out += u'%';
            break;
        case Type::Dimension: {
            out += written(t);
            const QString unit = serializedIdent(t.value);
            // A unit such as "e3" would read as the number's exponent.
            if ((unit.startsWith(u'e') || unit.startsWith(u'E')) && unit.size() > 1
                && (isDigit(unit[1].unicode()) || unit[1] == u'-' || unit[1] == u'+')) {
                // For example, the unit "e3" is written "\65 3".
                appendHexEscape(out, unit[0].unicode());
                out += QStringView(unit).mid(1);
            } else {
                out += unit;
            }
            break;
        }
        case Type::Whitespace:
            break;
        case Type::Cdo:
            out += u"<!--";
            break;
        case Type::Cdc:
            out += u"-->";
            break;
        case Type::Colon:
            out += u':';
            break;
        case Type::Semicolon:
            out += u';';
            break;
        case Type::Comma:
            out += u',';
            break;
        case Type::OpenSquare:
            out += u'[';
            break;
        case Type::CloseSquare:
            out += u']';
            break;
        case Type::OpenParen:
            out += u'(';
            break;
        case Type::CloseParen:
            out += u')';
            break;
        case Type::OpenCurly:
            out += u'{';
            break;
        case Type::CloseCurly:
            out += u'}';
            break;
        }
        // A block whose match lies at or beyond end is closed after the loop, innermost first.
        if (t.opensBlock() && t.match >= end) {
            unclosed.append(t.type == Type::OpenSquare  ? u']'
                            : t.type == Type::OpenCurly ? u'}'
                                                        : u')');
        }
    }
    for (qsizetype k = unclosed.size() - 1; k >= 0; --k)
        out += QChar(unclosed[k]);
    return out;
}

QString serializedIdent(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // NUL becomes U+FFFD. Control characters, a leading digit and a digit after a leading '-'
        // are hex-escaped, so "1a" becomes "\31 a".
        if (c == 0) {
            out += QChar(char16_t(kReplacement));
        } else if ((c >= 0x01 && c <= 0x1F) || c == 0x7F || (i == 0 && isDigit(c))
                   || (i == 1 && isDigit(c) && s[0] == u'-')) {
            appendHexEscape(out, c);
        } else if (i == 0 && c == u'-' && s.size() == 1) {
            out += u"\\-";
        } else if (isName(c)) {
            out += QChar(c);
        } else {
            // Any other character that cannot be in a name gets a backslash before it.
            out += u'\\';
            out += QChar(c);
        }
    }
    return out;
}

// Lower-cases A–Z only; every other character is kept as it is.
QString asciiLower(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return out;
}

// Returns s itself when it has no upper-case ASCII letter, and otherwise a view of buffer, so the
// result lives only as long as whichever string it points into.
QStringView asciiLower(QStringView s, QString &buffer)
{
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return s;
    buffer = asciiLower(s);
    return buffer;
}

// Compares ASCII letters case-insensitively; every other character must match exactly.
bool equalsAscii(QStringView s, QLatin1StringView keyword)
{
    if (s.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        char16_t k = keyword[i].unicode();
        if (k >= u'A' && k <= u'Z')
            k = char16_t(k + 32);
        if (c != k)
            return false;
    }
    return true;
}

int List::afterAtRule(int i, int end, int *block) const
{
    // Starts from the token after the at-keyword and steps over blocks. A top-level ';' ends the
    // rule just after it. A '{' block ends it just after the block, and its index is reported
    // through block. With neither, the rule runs to end.
    for (int j = i + 1; j < end; j = after(j)) {
        if (at(j).type == Type::Semicolon)
            return j + 1;
        if (at(j).type == Type::OpenCurly) {
            if (block)
                *block = j;
            return after(j);
        }
    }
    return end;
}

// True only for an Ident token that equals one of the words, ignoring ASCII case.
bool isIdent(const Token &t, std::initializer_list<const char *> words)
{
    if (t.type != Type::Ident)
        return false;
    for (const char *word : words) {
        if (equalsAscii(t.value, QLatin1StringView(word)))
            return true;
    }
    return false;
}

} // namespace CssTokens
