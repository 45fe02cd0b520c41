#pragma once

namespace CssTokens {
class List;
}

// Media queries as the screen pages are shown on meets them: a screen 320 points wide and
// 568 high (portrait), where an em is 16 pixels. Types "all" and "screen" hold (other types
// do not; "not" turns them round); the features width, min-width and max-width (also as a
// range: "width <= 768px") in px, em or rem, and orientation; joined by "and", "or", "not",
// "only", in comma lists. Any other feature, value or unit, and a query that is not one, makes
// its query false, under "not" too.
namespace CssMedia {

constexpr double ScreenWidth = 320;
constexpr double ScreenHeight = 568;
constexpr double EmPixels = 16;
// Parentheses nested deeper in one query make it false.
constexpr int MaxNesting = 32;

// Whether the media query list of the tokens from `begin` to `end` holds; an empty list does.
bool holds(const CssTokens::List &tokens, int begin, int end);

} // namespace CssMedia
