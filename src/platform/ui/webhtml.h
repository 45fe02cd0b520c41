#pragma once

#include <QString>

#include <optional>

class QTextImageFormat;

// What the pages ask for that Qt's rich text does not read on its own: a first-line indent in
// em (the notices' "text-indent: 2em") and pictures as wide as a share of the page
// (width="100%", "width: 100%"). The page is rewritten into forms the rich text reads before
// it is parsed; the web view's picture handler lays the shares out.
namespace WebHtml {

// `html` with every text-indent in em turned into pixels (of the font size the same style
// names, else of `defaultFontPx`) and every picture's share of the width marked so that
// percentWidth() finds it.
QString adapted(const QString &html, qreal defaultFontPx);

// The share of the width (in percent) a picture asks for, when it asks for one.
std::optional<qreal> percentWidth(const QTextImageFormat &format);

} // namespace WebHtml
