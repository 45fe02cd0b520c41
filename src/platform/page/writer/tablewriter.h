#pragma once

#include <QLatin1StringView>
#include <QString>

#include <vector>

class TreeWriter;

// The tables of a page as the rich text draws them, and the lists whose markers it would
// draw elsewhere than a browser does: a table's spans reach no further than its cells,
// tables nest only so deep (deeper ones give their text, in order), and a list whose items are
// centred (or to the right) is written as a table of its markers, at the start of the line as
// a browser draws them, beside its items.
class TableWriter
{
public:
    explicit TableWriter(TreeWriter &writer);

    void table(int i);
    // Writes the list `i` as a table of markers and items; false where it cannot (it would
    // nest too deep), and nothing is written.
    bool list(int i, QLatin1StringView tag);

private:
    struct Row
    {
        int tr;
        int lastOfGroup; // the index (among the rows) of its group's last row
        std::vector<int> cells;
    };

    bool roomForATable() const;
    void caption(int i);
    // The content of the element `i` in a cell of the table written now.
    void cellContent(int i);
    // The marker of the `number`th item of the list `list` (written as `tag`) for the item
    // `item`.
    QString marker(int list, QLatin1StringView tag, int item, int number);

    TreeWriter &m_w;
};
