#pragma once

#include <optional>

namespace CssTokens {
class List;
}
namespace CssSelectors {
struct Context;
}

// @supports conditions, as the page view meets them: a declaration holds when the view reads
// that property with that value (CssDeclarations::supports), selector() when the view reads
// that selector (CssSelectors::supported); joined by "not", "and" and "or" (not mixed
// without parentheses). Anything else in parentheses, or a function, is false.
namespace CssSupports {

// Parentheses nested deeper in one condition make it invalid.
constexpr int MaxNesting = 32;

// Whether the condition from `begin` to `end` holds; nothing when it is no condition (a
// browser then drops the whole rule).
std::optional<bool>
holds(const CssTokens::List &tokens, int begin, int end, const CssSelectors::Context &context);

} // namespace CssSupports
