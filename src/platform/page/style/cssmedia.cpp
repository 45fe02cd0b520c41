/*
 * Evaluates a media query list against the fixed screen that cssmedia.h describes. holds splits
 * the tokens at top-level commas and asks Query about each part. query handles the optional media
 * type, condition handles not/and/or chains, inParens opens one parenthesized block, and feature
 * judges the width, min-width, max-width, orientation and range forms. Every step returns a Truth
 * whose Fails passes upward unchanged, so a query with anything unknown stays false even under
 * "not".
 */
#include "platform/page/style/cssmedia.h"

#include "platform/page/style/csstokens.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace CssMedia {

namespace {

using CssTokens::equalsAscii;
using CssTokens::Token;
using CssTokens::Type;

// A query that reads a feature, value or unit this screen does not know, or that is written
// wrong, is false as a whole: Fails carries that up through "not", "and" and "or".
enum class Truth { False, True, Fails };

Truth truth(bool b)
{
    return b ? Truth::True : Truth::False;
}

using Items = QVarLengthArray<int, 16>;

// Reads a query from the token list by index; it keeps only a reference, so the list must outlive
// it.
class Query
{
public:
    explicit Query(const CssTokens::List &tokens)
        : m_t(tokens)
    {}

    // Gives the indices of the non-whitespace tokens at the top level of the range; a whole
    // parenthesized block is one item, its opening token.
    Items items(int begin, int end) const { return m_t.significant(begin, end); }

    bool isIdent(int i, QLatin1StringView word) const
    {
        return m_t.at(i).type == Type::Ident && equalsAscii(m_t.at(i).value, word);
    }

    // Example "not screen and (min-width: 400px)": "not" followed by an ident makes it a typed
    // query. The type screen holds, the condition is 320 >= 400 and so false, holds becomes false,
    // and the negation returns True.
    Truth query(int begin, int end) const
    {
        const Items it = items(begin, end);
        if (it.isEmpty())
            return Truth::Fails;
        const bool startsWithNot = isIdent(it[0], QLatin1StringView("not"));
        const bool typeFirst = m_t.at(it[0]).type == Type::Ident && !startsWithNot;
        const bool notType = startsWithNot && it.size() > 1 && m_t.at(it[1]).type == Type::Ident;
        // With no type ("(width)", "not (…)") the whole range is one media condition, where "or"
        // is allowed.
        if (!typeFirst && !notType)
            return condition(begin, end, true, 0);
        // [not | only]? <type> [and <condition without or>]?
        qsizetype p = 0;
        const bool negate = startsWithNot;
        if (startsWithNot || isIdent(it[0], QLatin1StringView("only"))) {
            p = 1;
            if (p >= it.size())
                return Truth::Fails;
        }
        const Token &type = m_t.at(it[p]);
        if (type.type != Type::Ident)
            return Truth::Fails;
        for (const char *reserved : {"not", "only", "and", "or", "layer"}) {
            if (equalsAscii(type.value, QLatin1StringView(reserved)))
                return Truth::Fails;
        }
        // Other types such as print give False, not Fails, so "not print" holds.
        bool holds = equalsAscii(type.value, QLatin1StringView("all"))
                     || equalsAscii(type.value, QLatin1StringView("screen"));
        ++p;
        if (p < it.size()) {
            // After the type only "and" may follow, with at least one more item after it.
            if (!isIdent(it[p], QLatin1StringView("and")) || p + 1 >= it.size())
                return Truth::Fails;
            // The condition starts at the token after "and" and may not use "or" at its top level.
            const Truth c = condition(it[p + 1], end, false, 0);
            if (c == Truth::Fails)
                return Truth::Fails;
            holds = holds && c == Truth::True;
        }
        return truth(holds != negate);
    }

private:
    // <media-condition>, or <media-condition-without-or> where `orAllowed` is false.
    Truth condition(int begin, int end, bool orAllowed, int depth) const
    {
        const Items it = items(begin, end);
        if (it.isEmpty())
            return Truth::Fails;
        // "not" takes exactly one block after it; the block's result is inverted unless it Fails.
        if (isIdent(it[0], QLatin1StringView("not"))) {
            if (it.size() != 2)
                return Truth::Fails;
            const Truth r = inParens(it[1], depth);
            return r == Truth::Fails ? r : truth(r == Truth::False);
        }
        // Without "not" the items alternate block, operator, block…, so an even count is
        // malformed, as in "(a) and".
        if (it.size() % 2 == 0)
            return Truth::Fails;
        Truth r = inParens(it[0], depth);
        // Set from the first operator; the check below makes every later operator the same, so
        // "(a) and (b) or (c)" Fails.
        bool conjunction = false;
        for (qsizetype k = 1; k < it.size(); k += 2) {
            const bool isAnd = isIdent(it[k], QLatin1StringView("and"));
            const bool isOr = orAllowed && isIdent(it[k], QLatin1StringView("or"));
            // "and" and "or" are not mixed without parentheses.
            if ((!isAnd && !isOr) || (k > 1 && isAnd != conjunction))
                return Truth::Fails;
            conjunction = isAnd;
            const Truth v = inParens(it[k + 1], depth);
            // A Fails on either side decides the whole condition, even where "or" would otherwise
            // give True.
            if (r == Truth::Fails || v == Truth::Fails)
                return Truth::Fails;
            r = truth(isAnd ? (r == Truth::True && v == Truth::True)
                            : (r == Truth::True || v == Truth::True));
        }
        return r;
    }

    Truth inParens(int i, int depth) const
    {
        const Token &t = m_t.at(i);
        // Anything else (a function, say) is a condition this screen cannot judge.
        if (t.type != Type::OpenParen || depth >= MaxNesting)
            return Truth::Fails;
        const int begin = i + 1;
        // The block runs to its matching close; an unclosed block has match equal to the list's
        // size, hence the clamp.
        const int end = std::min(t.match, m_t.size());
        const Items it = items(begin, end);
        if (it.isEmpty())
            return Truth::Fails;
        // A block that starts with another block or with "not" is a nested condition one level
        // deeper, checked against MaxNesting; any other block is a single feature.
        if (m_t.at(it[0]).type == Type::OpenParen || isIdent(it[0], QLatin1StringView("not")))
            return condition(begin, end, true, depth + 1);
        return feature(it);
    }

    // A length in pixels: px, em and rem, or a plain 0.
    std::optional<double> length(int i) const
    {
        const Token &t = m_t.at(i);
        if (t.type == Type::Number && t.number == 0)
            return 0.0;
        if (t.type != Type::Dimension)
            return std::nullopt;
        if (equalsAscii(t.value, QLatin1StringView("px")))
            return t.number;
        // An em or rem is EmPixels wide, so "2em" is 32 pixels; any other unit gives nullopt,
        // which the callers turn into Fails.
        if (equalsAscii(t.value, QLatin1StringView("em"))
            || equalsAscii(t.value, QLatin1StringView("rem")))
            return t.number * EmPixels;
        return std::nullopt;
    }

    enum class Compare { Less, LessOrEqual, Greater, GreaterOrEqual, Equal };

    // A comparison at item `k` ("<", "<=", ">", ">=", "="), and the items it takes.
    std::optional<std::pair<Compare, int>> comparison(const Items &it, qsizetype k) const
    {
        if (k >= it.size() || m_t.at(it[k]).type != Type::Delim)
            return std::nullopt;
        const char16_t c = m_t.at(it[k]).delim;
        // "<=" counts only when "=" is the very next token, with no white space between; the
        // comparison then takes two items, as in "width <= 768px" (width, <, =, 768px).
        const bool withEqual
            = k + 1 < it.size() && it[k + 1] == it[k] + 1 && m_t.at(it[k + 1]).isDelim(u'=');
        if (c == u'=')
            return std::pair{Compare::Equal, 1};
        if (c == u'<')
            return std::pair{withEqual ? Compare::LessOrEqual : Compare::Less, withEqual ? 2 : 1};
        if (c == u'>') {
            return std::pair{withEqual ? Compare::GreaterOrEqual : Compare::Greater,
                             withEqual ? 2 : 1};
        }
        return std::nullopt;
    }

    static bool compare(double a, Compare op, double b)
    {
        switch (op) {
        case Compare::Less:
            return a < b;
        case Compare::LessOrEqual:
            return a <= b;
        case Compare::Greater:
            return a > b;
        case Compare::GreaterOrEqual:
            return a >= b;
        case Compare::Equal:
            return a == b;
        }
        // Not reached: the switch returns for every Compare value.
        return false;
    }

    Truth feature(const Items &it) const
    {
        const Token &first = m_t.at(it[0]);
        if (first.type == Type::Ident) {
            const QString name = CssTokens::asciiLower(first.value);
            if (it.size() == 1) {
                // Boolean: the screen has a width and an orientation.
                return name == u"width" || name == u"orientation" ? Truth::True : Truth::Fails;
            }
            if (m_t.at(it[1]).type == Type::Colon) {
                if (it.size() != 3)
                    return Truth::Fails;
                // Portrait means the height is at least the width, so with 320 by 568 portrait is
                // True and landscape is False.
                if (name == u"orientation") {
                    if (isIdent(it[2], QLatin1StringView("portrait")))
                        return truth(ScreenHeight >= ScreenWidth);
                    if (isIdent(it[2], QLatin1StringView("landscape")))
                        return truth(ScreenWidth > ScreenHeight);
                    return Truth::Fails;
                }
                const std::optional<double> value = length(it[2]);
                if (!value)
                    return Truth::Fails;
                // Plain width is exact equality, so only "(width: 320px)" or "(width: 20em)"
                // holds.
                if (name == u"width")
                    return truth(ScreenWidth == *value);
                if (name == u"min-width")
                    return truth(ScreenWidth >= *value);
                if (name == u"max-width")
                    return truth(ScreenWidth <= *value);
                return Truth::Fails;
            }
            // width <op> value
            if (name != u"width")
                return Truth::Fails;
            const auto op = comparison(it, 1);
            // The range form must be exactly width, the operator's items and one value; "width <
            // 400px" is three items, and 320 < 400 holds.
            if (!op || it.size() != 1 + op->second + 1)
                return Truth::Fails;
            const std::optional<double> value = length(it[1 + op->second]);
            return value ? truth(compare(ScreenWidth, op->first, *value)) : Truth::Fails;
        }
        // value <op> width [<op> value]
        const std::optional<double> low = length(it[0]);
        const auto op = comparison(it, 1);
        if (!low || !op)
            return Truth::Fails;
        const qsizetype at = 1 + op->second;
        if (at >= it.size() || !isIdent(it[at], QLatin1StringView("width")))
            return Truth::Fails;
        const bool first_ = compare(*low, op->first, ScreenWidth);
        if (at + 1 == it.size())
            return truth(first_);
        const auto op2 = comparison(it, at + 1);
        if (!op2 || at + 1 + op2->second + 1 != it.size())
            return Truth::Fails;
        const bool rising = op->first == Compare::Less || op->first == Compare::LessOrEqual;
        const bool rising2 = op2->first == Compare::Less || op2->first == Compare::LessOrEqual;
        // Both operators must point the same way, as in "300px < width < 400px" or "400px > width
        // > 300px", and neither may be "=".
        if (op->first == Compare::Equal || op2->first == Compare::Equal || rising != rising2)
            return Truth::Fails;
        const std::optional<double> high = length(it[at + 1 + op2->second]);
        if (!high)
            return Truth::Fails;
        // For "300px < width < 400px": 300 < 320 and 320 < 400, so the result is True.
        return truth(first_ && compare(ScreenWidth, op2->first, *high));
    }

    const CssTokens::List &m_t;
};

} // namespace

bool holds(const CssTokens::List &tokens, int begin, int end)
{
    // A range of only white space, or an empty range, is an empty list, which holds.
    bool empty = true;
    for (int i = begin; i < end && empty; ++i)
        empty = tokens.at(i).type == Type::Whitespace;
    if (empty)
        return true;
    const Query query(tokens);
    // (An empty query among others is one that fails.)
    const QList<std::pair<int, int>> queries = tokens.commaSeparated(begin, end);
    // Commas inside blocks do not split. A list holds when any one query is True; False and Fails
    // both count as not matching.
    return std::any_of(queries.cbegin(), queries.cend(), [&query](const auto &q) {
        return query.query(q.first, q.second) == Truth::True;
    });
}

} // namespace CssMedia
