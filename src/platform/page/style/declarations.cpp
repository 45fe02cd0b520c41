#include "platform/page/style/declarations.h"

#include "platform/page/style/csstokens.h"

#include <QSet>
#include <QVarLengthArray>

#include <optional>

namespace CssDeclarations {

using CssTokens::Token;
using CssTokens::Type;

namespace {

const int kDisplay = int(drawnProperties().size());
const int kVisibility = kDisplay + 1;

int propertyId(const QString &lowerName)
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> map;
        const QStringList &read = readProperties();
        for (int i = 0; i < int(read.size()); ++i)
            map.insert(read[i], i);
        return map;
    }();
    return ids.value(lowerName, -1);
}

const std::initializer_list<const char *> kGlobalKeywords
    = {"inherit", "initial", "unset", "revert", "revert-layer"};

// Whether `display` or `visibility` takes the value from `begin` to `end`: a browser drops a
// declaration of a keyword it does not know, and an earlier one applies instead.
bool keywordsValid(const CssTokens::List &t, int property, int begin, int end)
{
    QVarLengthArray<const Token *, 4> words;
    for (int i = begin; i < end; ++i) {
        const Token &token = t.at(i);
        if (token.type == Type::Whitespace)
            continue;
        if (token.type != Type::Ident || words.size() == 3)
            return false;
        words.append(&token);
    }
    if (words.isEmpty())
        return false;
    if (words.size() == 1 && CssTokens::isIdent(*words[0], kGlobalKeywords))
        return true;
    if (property == kVisibility)
        return words.size() == 1
               && CssTokens::isIdent(*words[0], {"visible", "hidden", "collapse"});
    if (words.size() == 1) {
        return CssTokens::isIdent(*words[0],
                                  {"none",
                                   "contents",
                                   "block",
                                   "inline",
                                   "inline-block",
                                   "flow-root",
                                   "list-item",
                                   "inline-list-item",
                                   "run-in",
                                   "flow",
                                   "table",
                                   "inline-table",
                                   "table-row-group",
                                   "table-header-group",
                                   "table-footer-group",
                                   "table-row",
                                   "table-cell",
                                   "table-column-group",
                                   "table-column",
                                   "table-caption",
                                   "flex",
                                   "inline-flex",
                                   "grid",
                                   "inline-grid",
                                   "ruby",
                                   "ruby-base",
                                   "ruby-text",
                                   "ruby-base-container",
                                   "ruby-text-container",
                                   "math",
                                   "-webkit-box",
                                   "-webkit-inline-box",
                                   "-webkit-flex",
                                   "-webkit-inline-flex",
                                   "-moz-box",
                                   "-moz-inline-box",
                                   "-ms-flexbox",
                                   "-ms-inline-flexbox",
                                   "-ms-grid",
                                   "-ms-inline-grid"});
    }
    // Two or three keywords: an outer and an inner display, a list item's.
    QSet<QString> seen;
    for (const Token *word : words) {
        if (!CssTokens::isIdent(*word,
                                {"block",
                                 "inline",
                                 "run-in",
                                 "flow",
                                 "flow-root",
                                 "table",
                                 "flex",
                                 "grid",
                                 "ruby",
                                 "list-item"}))
            return false;
        seen.insert(CssTokens::asciiLower(word->value));
    }
    return seen.size() == words.size();
}

// Whether any property could take the value from `begin` to `end`: none takes a bad string or
// url, a brace block, a ';' inside brackets, a bracket closing nothing, "<!--", "-->", or a
// lone backslash.
bool valueValid(const CssTokens::List &t, int begin, int end)
{
    QVarLengthArray<int, 8> closers;
    bool any = false;
    for (int i = begin; i < end; ++i) {
        const Token &token = t.at(i);
        switch (token.type) {
        case Type::BadString:
        case Type::BadUrl:
        case Type::Semicolon:
        case Type::OpenCurly:
        case Type::CloseCurly:
        case Type::Cdo:
        case Type::Cdc:
            return false;
        case Type::CloseParen:
        case Type::CloseSquare:
            if (closers.isEmpty() || closers.last() != i)
                return false;
            closers.removeLast();
            break;
        case Type::Delim:
            if (token.delim == u'\\')
                return false;
            break;
        default:
            break;
        }
        if (token.opensBlock() && token.match < end)
            closers.append(token.match);
        any = any || token.type != Type::Whitespace;
    }
    return any;
}

// The declaration named by the ident at `name` with the value from `begin` to `end`, when it
// is one of the properties the view reads and has a value that property could take.
std::optional<Declaration>
declarationOf(const QString &lowerName, const CssTokens::List &t, int begin, int end)
{
    Declaration d;
    d.property = propertyId(lowerName);
    if (d.property < 0)
        return std::nullopt;
    // "!important" at its end, white space and comments between allowed.
    int last = end - 1;
    while (last >= begin && t.at(last).type == Type::Whitespace)
        --last;
    if (last >= begin && CssTokens::isIdent(t.at(last), {"important"})) {
        int bang = last - 1;
        while (bang >= begin && t.at(bang).type == Type::Whitespace)
            --bang;
        if (bang >= begin && t.at(bang).isDelim(u'!')) {
            d.important = true;
            end = bang;
        }
    }
    if (!valueValid(t, begin, end))
        return std::nullopt;
    if ((d.property == kDisplay || d.property == kVisibility)
        && !keywordsValid(t, d.property, begin, end))
        return std::nullopt;
    d.value = t.serialized(begin, end);
    return d;
}

std::optional<Declaration> declarationOf(const CssTokens::List &t, int name, int begin, int end)
{
    return declarationOf(CssTokens::asciiLower(t.at(name).value), t, begin, end);
}

// The declarations of a block's contents (a rule's, or a style attribute's) from `begin` to
// `end`, in order, of the properties the view reads. As CSS Syntax reads them: an invalid
// declaration is dropped up to the next ';' at its level, and a rule nested in the block (which
// the view does not apply) is skipped whole, with what follows it read.

} // namespace

const QStringList &drawnProperties()
{
    static const QStringList drawn{
        QStringLiteral("color"),
        QStringLiteral("background"),
        QStringLiteral("background-color"),
        QStringLiteral("background-image"),
        QStringLiteral("font"),
        QStringLiteral("font-family"),
        QStringLiteral("font-size"),
        QStringLiteral("font-style"),
        QStringLiteral("font-weight"),
        QStringLiteral("font-variant"),
        QStringLiteral("text-decoration"),
        QStringLiteral("text-indent"),
        QStringLiteral("text-align"),
        QStringLiteral("text-transform"),
        QStringLiteral("vertical-align"),
        QStringLiteral("white-space"),
        QStringLiteral("line-height"),
        QStringLiteral("word-spacing"),
        QStringLiteral("letter-spacing"),
        QStringLiteral("margin"),
        QStringLiteral("margin-top"),
        QStringLiteral("margin-right"),
        QStringLiteral("margin-bottom"),
        QStringLiteral("margin-left"),
        QStringLiteral("padding"),
        QStringLiteral("padding-top"),
        QStringLiteral("padding-right"),
        QStringLiteral("padding-bottom"),
        QStringLiteral("padding-left"),
        QStringLiteral("border"),
        QStringLiteral("border-width"),
        QStringLiteral("border-style"),
        QStringLiteral("border-color"),
        QStringLiteral("border-collapse"),
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("list-style"),
        QStringLiteral("list-style-type"),
        QStringLiteral("float"),
        QStringLiteral("page-break-before"),
        QStringLiteral("page-break-after"),
    };
    return drawn;
}

// The properties the view reads: what the rich text draws, whether an element shows.
const QStringList &readProperties()
{
    static const QStringList read
        = drawnProperties() + QStringList{QStringLiteral("display"), QStringLiteral("visibility")};
    return read;
}

QList<Declaration> declarations(const CssTokens::List &t, int begin, int end)
{
    QList<Declaration> out;
    int i = begin;
    while (i < end) {
        const Token &token = t.at(i);
        if (token.type == Type::Whitespace || token.type == Type::Semicolon) {
            ++i;
            continue;
        }
        if (token.type == Type::AtKeyword) {
            i = t.afterAtRule(i, end);
            continue;
        }
        if (token.type == Type::Ident) {
            int j = i + 1;
            while (j < end && t.at(j).type == Type::Whitespace)
                ++j;
            if (j < end && t.at(j).type == Type::Colon) {
                ++j;
                while (j < end && t.at(j).type == Type::Whitespace)
                    ++j;
                int k = j;
                bool braces = false;
                bool other = false;
                for (; k < end && t.at(k).type != Type::Semicolon; k = t.after(k)) {
                    if (t.at(k).type == Type::OpenCurly)
                        braces = true;
                    else if (t.at(k).type != Type::Whitespace)
                        other = true;
                }
                // A brace block among other values is no declaration: a nested rule such as
                // "a:hover { … }".
                if (!(braces && other)) {
                    if (std::optional<Declaration> d = declarationOf(t, i, j, k))
                        out.append(std::move(*d));
                    i = k;
                    continue;
                }
            }
        }
        // A nested rule (skipped whole) or what is left of a bad declaration.
        int k = i;
        while (k < end && t.at(k).type != Type::Semicolon && t.at(k).type != Type::OpenCurly)
            k = t.after(k);
        i = k < end && t.at(k).type == Type::OpenCurly ? t.after(k) : k;
    }
    return out;
}

bool supports(QStringView property, const CssTokens::List &t, int begin, int end)
{
    return declarationOf(CssTokens::asciiLower(property), t, begin, end).has_value();
}

void assign(Computed &computed, int property, const Value &value)
{
    computed.insert(readProperties().at(property), value);
}

} // namespace CssDeclarations
