/*
 * Helpers the news rows share to build, cut and lay out their labels.
 */
#include "newscells.h"

#include "platform/ui/controls/truncatinglabel.h"

namespace NewsCells {

TruncatingLabel *line(QWidget *parent, const char *name)
{
    auto *label = new TruncatingLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QString lineText(const QString &text)
{
    // A 250-character text keeps 200 characters, or 199 when the 200th is the first half of a
    // surrogate pair.
    if (text.size() <= MaxLineCharacters)
        return text;
    // Not a character cut in two.
    const qsizetype keep = text.at(MaxLineCharacters - 1).isHighSurrogate() ? MaxLineCharacters - 1
                                                                            : MaxLineCharacters;
    return text.left(keep);
}

void stackTwoLines(TableViewCell *cell, QLabel *first, QLabel *second, int left, int right)
{
    // The content view is narrower than the cell when an accessory shows. At height 61 the first
    // label gets 30 and the second gets 31.
    const int end = qMin(cell->width() - right, cell->contentView()->width());
    const int width = qMax(0, end - left);
    const int half = cell->height() / 2;
    first->setGeometry(left, 0, width, half);
    second->setGeometry(left, half, width, cell->height() - half);
}

} // namespace NewsCells
