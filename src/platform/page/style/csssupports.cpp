/*
 * Evaluates an @supports condition over a token range. holds builds a Condition and starts it at
 * depth 0. condition parses "not" or an and/or chain, and inParens judges each operand. A
 * declaration goes to CssDeclarations::supports, selector() goes to CssSelectors::supported, and
 * nested conditions are handled by recursion. nullopt means the text is no condition; false means
 * it is a condition that does not hold.
 */
#include "platform/page/style/csssupports.h"

#include "platform/page/style/csstokens.h"
#include "platform/page/style/declarations.h"
#include "platform/page/style/selectors.h"

#include <QVarLengthArray>

namespace CssSupports {

namespace {

using CssTokens::Type;

class Condition
{
public:
    Condition(const CssTokens::List &t, const CssSelectors::Context &context)
        : m_t(t)
        , m_context(context)
    {}

    // <supports-condition>
    std::optional<bool> condition(int begin, int end, int depth) const
    {
        const QVarLengthArray<int, 16> it = m_t.significant(begin, end);
        // Nesting past MaxNesting makes the condition invalid, not merely false.
        if (it.isEmpty() || depth > MaxNesting)
            return std::nullopt;
        if (CssTokens::isIdent(m_t.at(it[0]), {"not"})) {
            // "not" then white space, then one condition in parentheses.
            if (it.size() != 2 || it[1] == it[0] + 1)
                return std::nullopt;
            const std::optional<bool> r = inParens(it[1], depth);
            return r ? std::optional(!*r) : std::nullopt;
        }
        if (it.size() % 2 == 0)
            return std::nullopt;
        std::optional<bool> r = inParens(it[0], depth);
        bool conjunction = false;
        // The loop stops as soon as r is nullopt, and that nullopt is what gets returned.
        for (qsizetype k = 1; r && k < it.size(); k += 2) {
            const bool isAnd = CssTokens::isIdent(m_t.at(it[k]), {"and"});
            const bool isOr = CssTokens::isIdent(m_t.at(it[k]), {"or"});
            // "and" and "or" are not mixed without parentheses, and white space follows them.
            if ((!isAnd && !isOr) || (k > 1 && isAnd != conjunction) || it[k + 1] == it[k] + 1)
                return std::nullopt;
            conjunction = isAnd;
            const std::optional<bool> v = inParens(it[k + 1], depth);
            if (!v)
                return std::nullopt;
            r = isAnd ? (*r && *v) : (*r || *v);
        }
        return r;
    }

private:
    // <supports-in-parens>
    std::optional<bool> inParens(int i, int depth) const
    {
        const CssTokens::Token &t = m_t.at(i);
        // An unclosed block's match is the list's size; the clamp keeps end in range.
        const int end = std::min(t.match, m_t.size());
        if (t.type == Type::Function) {
            // selector(); any other function (font-tech(), font-format() …) is false.
            if (CssTokens::equalsAscii(t.value, QLatin1StringView("selector")))
                return CssSelectors::supported(m_t, i + 1, end, m_context);
            return false;
        }
        // A bare word, or any other token where a block should be, makes the condition invalid.
        if (t.type != Type::OpenParen)
            return std::nullopt;
        const QVarLengthArray<int, 16> it = m_t.significant(i + 1, end);
        // Empty parentheses are a valid operand that is false.
        if (it.isEmpty())
            return false;
        const CssTokens::Token &first = m_t.at(it[0]);
        if (first.type == Type::OpenParen || first.type == Type::Function
            || CssTokens::isIdent(first, {"not"})) {
            const std::optional<bool> r = condition(i + 1, end, depth + 1);
            // (What reads as no condition is still something in parentheses: false.)
            return r.value_or(false);
        }
        // For "(display: grid)", the name and the tokens after the colon go to
        // CssDeclarations::supports.
        if (first.type == Type::Ident && it.size() >= 2 && m_t.at(it[1]).type == Type::Colon)
            return CssDeclarations::supports(first.value, m_t, it[1] + 1, end);
        // Anything else in parentheses, as in "(foo bar)", is false but valid.
        return false;
    }

    const CssTokens::List &m_t;
    const CssSelectors::Context &m_context;
};

} // namespace

std::optional<bool>
holds(const CssTokens::List &tokens, int begin, int end, const CssSelectors::Context &context)
{
    return Condition(tokens, context).condition(begin, end, 0);
}

} // namespace CssSupports
