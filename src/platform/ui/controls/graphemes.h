#pragma once

#include <QList>
#include <QString>

// The characters a user counts in a text (graphemes): 👍🏽, 🇨🇳, a family of joined emoji,
// or "é" written as "e" and an accent, is one each, however many code points it takes. A secure
// field draws one bullet for each and lets its cursor stop only between them. Places are
// UTF-16 indexes into the text.
class Graphemes
{
public:
    explicit Graphemes(const QString &text = {});

    qsizetype count() const { return m_bounds.size() - 1; }
    // How many of them end at or before `position`: the bullets before a cursor there.
    qsizetype before(qsizetype position) const;
    // Where the one at `index` starts; count() gives the end of the text.
    qsizetype start(qsizetype index) const;
    // The nearest place between two of them after `position`, or the end of the text.
    qsizetype next(qsizetype position) const;
    // The nearest place between two of them before `position`, or 0.
    qsizetype previous(qsizetype position) const;
    bool isBoundary(qsizetype position) const;

private:
    QList<qsizetype> m_bounds; // ascending, from 0 to the size of the text
};
