#include "platform/page/style/declarations.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/style/csstokens.h"

#include <QVarLengthArray>

#include <optional>

namespace CssDeclarations {

using CssTokens::Token;
using CssTokens::Type;

namespace {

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

// Where the value from `begin` to `end` ends before a "!important" (white space and comments
// between allowed); `end` where it has none.
int importantAt(const CssTokens::List &t, int begin, int end)
{
    int last = end - 1;
    while (last >= begin && t.at(last).type == Type::Whitespace)
        --last;
    if (last < begin || !CssTokens::isIdent(t.at(last), {"important"}))
        return end;
    int bang = last - 1;
    while (bang >= begin && t.at(bang).type == Type::Whitespace)
        --bang;
    return bang >= begin && t.at(bang).isDelim(u'!') ? bang : end;
}

// The value of `property` from `begin` to `end`, when it could take it.
std::optional<Value> valueOf(int property, const CssTokens::List &t, int begin, int end)
{
    if (property < 0 || !valueValid(t, begin, end))
        return std::nullopt;
    return CssValue::read(property, t, begin, end);
}

// The declaration named by the ident at `name` with the value from `begin` to `end`, when it
// is one of the properties the view reads and has a value that property could take.
std::optional<Declaration> declarationOf(const CssTokens::List &t, int name, int begin, int end)
{
    const int property = CssProperty::byName(CssTokens::asciiLower(t.at(name).value));
    if (property < 0)
        return std::nullopt;
    const int valueEnd = importantAt(t, begin, end);
    std::optional<Value> value = valueOf(property, t, begin, valueEnd);
    if (!value)
        return std::nullopt;
    return Declaration{property, valueEnd != end, std::move(*value)};
}

// `d`, or the longhands of a shorthand (which the cascade then ranks with those written on
// their own, in order).
void appendDeclaration(QList<Declaration> &out, Declaration d)
{
    const QList<CssProperty::Id> longhands = CssProperty::longhands(d.property);
    if (longhands.isEmpty()) {
        out.append(std::move(d));
        return;
    }
    const QList<CssValue> values = d.value.longhands(d.property);
    for (qsizetype k = 0; k < values.size(); ++k)
        out.append(Declaration{longhands[k], d.important, values[k]});
}

QStringList propertyNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(CssProperty::name(i));
    return names;
}

} // namespace

const QStringList &drawnProperties()
{
    static const QStringList drawn = propertyNames(CssProperty::DrawnCount);
    return drawn;
}

const QStringList &readProperties()
{
    static const QStringList read = propertyNames(CssProperty::Count);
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
                        appendDeclaration(out, std::move(*d));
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
    const int id = CssProperty::byName(CssTokens::asciiLower(property));
    return valueOf(id, t, begin, importantAt(t, begin, end)).has_value();
}

void assign(Computed &computed, int property, const Value &value)
{
    computed.set(property, value);
}

} // namespace CssDeclarations
