#pragma once

#include "platform/ui/controls/boundedtextlabel.h"

// A label of plain text on any number of lines that breaks its lines at any character, as a
// phone's label with character wrapping does: a long run of letters or digits (a document or
// mail number, an address without blanks) wraps inside the label, where a word-wrapped
// QLabel lets it run past the edge. The text is laid out left to right; it shows the whole
// lines its height holds, the last ending in "…" where the text goes on.
class CharacterWrapLabel : public BoundedTextLabel
{
    Q_OBJECT
public:
    // What heightForWidth() counts at most: a row grows no higher.
    static constexpr int MeasureLimit = 2000;

    explicit CharacterWrapLabel(QWidget *parent = nullptr);

    // The height of `text` in `font` wrapped as the label wraps it on lines `width` wide,
    // counted up to `limit`.
    static qreal measuredHeight(const QString &text, const QFont &font, qreal width, qreal limit);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};
