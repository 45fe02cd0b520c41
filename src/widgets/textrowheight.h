#pragma once

#include <QString>

// Heights of rows that grow with their detail text: the text is measured in the 16-point
// system font, wrapped at any character within the screen's width less 60, at most 2000
// high.
namespace TextRowHeight {

// The measured height of the text; 0 for an empty text.
qreal measured(const QString &text);
// The measured height plus 60.01, however short the text.
qreal grown(const QString &text);
// The measured height plus 60.01 when it is more than 30, else 80.
qreal grownOr80(const QString &text);

} // namespace TextRowHeight
