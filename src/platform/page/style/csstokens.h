#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <initializer_list>
#include <utility>

// CSS text as a browser's tokenizer reads it (CSS Syntax Level 3): comments gone, strings
// and names with their escapes decoded, a string cut at a newline a bad string, and each
// block, bracket, parenthesis and function matched with its end; what the input leaves open
// ends with it. Style sheets, style attributes and media lists are all read through it.
namespace CssTokens {

enum class Type : quint8 {
    Ident,
    Function, // its name; its arguments follow up to the matching CloseParen
    AtKeyword,
    Hash,
    String,
    BadString,
    Url,
    BadUrl,
    Delim,
    Number,
    Percentage,
    Dimension,
    Whitespace,
    Cdo, // <!--
    Cdc, // -->
    Colon,
    Semicolon,
    Comma,
    OpenSquare,
    CloseSquare,
    OpenParen,
    CloseParen,
    OpenCurly,
    CloseCurly,
};

struct Token
{
    Type type = Type::Delim;
    // A hash whose name could be an id ("#top", not "#1x").
    bool idHash = false;
    // A delim's character (always below U+0080: other characters start names).
    char16_t delim = 0;
    // For a token that opens a block (a bracket, a parenthesis, a brace or a function): the
    // index of the token that closes it, or the count of tokens where the input ends first.
    int match = -1;
    // Where the token stands in the tokenized text.
    int from = 0;
    int to = 0;
    // A number's value (also of a percentage and a dimension).
    double number = 0;
    // The decoded name of an ident, function, at-keyword or hash, the value of a string or a
    // url, the unit of a dimension: in the list's text where it has no escape to decode, so
    // that reading a sheet makes no string per token. Valid while its List lives.
    QStringView value;

    bool opensBlock() const { return match >= 0; }
    bool isDelim(char16_t c) const { return type == Type::Delim && delim == c; }
};

class List
{
public:
    // No tokens yet (Parts fills it).
    List() = default;
    // Tokenizes `css` (after the standard's preprocessing: CR LF, CR and FF as LF, NUL as
    // U+FFFD).
    explicit List(QStringView css);
    // The same, sharing `css` where preprocessing leaves it as it is.
    explicit List(const QString &css);

    const QList<Token> &tokens() const { return m_tokens; }
    int size() const { return int(m_tokens.size()); }
    const Token &at(int i) const { return m_tokens.at(i); }
    // The index after the component value at `i`: after the end of a block it opens.
    int after(int i) const;
    // The component values from `begin` to `end` that are not white space, by index.
    QVarLengthArray<int, 16> significant(int begin, int end) const;
    // The ranges [first, second) between the commas at the level of `begin` up to `end`, in
    // order; one, the whole, without a comma.
    QList<std::pair<int, int>> commaSeparated(int begin, int end) const;
    // The text of a number as written.
    QStringView written(const Token &t) const
    {
        return QStringView(m_text).mid(t.from, t.to - t.from);
    }
    // The text tokenized (preprocessed), which tokens' places refer to.
    QStringView text() const { return m_text; }
    int textSize() const { return int(m_text.size()); }

    // Where the at-rule at `i` ends (after its ';' or its block), looking no further than
    // `end`; `block`, when given, gets the index of its block's '{' (it is left as it was for
    // an at-rule without one).
    int afterAtRule(int i, int end, int *block = nullptr) const;

    // The component values from `begin` to `end`, written again: white space as one space,
    // names and strings escaped only where they must be, blocks left open closed.
    QString serialized(int begin, int end) const;

private:
    friend class Parts;
    void tokenize();

    QString m_text;
    QList<Token> m_tokens;
    // The values that decoding changed (escapes), which tokens refer to.
    QList<QString> m_decoded;
};

// A sheet's tokens a part at a time, each part ending after a block at the top level (or
// with the text): a rule or an at-rule of the sheet lies whole in one part, and a long sheet
// needs no list of all its tokens at once (nor the pages of one).
class Parts
{
public:
    explicit Parts(const QString &css);

    // The text tokenized (preprocessed).
    const QString &text() const { return m_text; }
    // The next part's tokens into `part` (indices of its own, places in text()); false when
    // the text is read.
    bool next(List &part);

private:
    QString m_text;
    qsizetype m_at = 0;
};

// `s` written as a CSS name, escaped only where it must be.
QString serializedIdent(QStringView s);
// ASCII lower case (CSS keywords and names are ASCII case-insensitive).
QString asciiLower(QStringView s);
// The same without a copy where `s` is in lower case already: `s` itself, or `buffer` made
// its lower case.
QStringView asciiLower(QStringView s, QString &buffer);
bool equalsAscii(QStringView s, QLatin1StringView keyword); // ASCII case-insensitively
// Whether `t` is an ident of one of `words` (ASCII case-insensitively).
bool isIdent(const Token &t, std::initializer_list<const char *> words);

} // namespace CssTokens

Q_DECLARE_TYPEINFO(CssTokens::Token, Q_RELOCATABLE_TYPE);
