#pragma once

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/table/tableviewcell.h"

class TableView;

// A row of a guide list: the item's name over as many lines as the row's height allows, 8 in
// from every edge of the content, with a disclosure indicator. A longer name ends in "…".
class YeWuListCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("Cell");
    static constexpr int RowHeight = 60;

    explicit YeWuListCell(QWidget *parent = nullptr);

    // A waiting cell of `table`, or a new one, showing `text`.
    static YeWuListCell *dequeue(TableView *table, const QString &text);

    BoundedTextLabel *UTit() const { return m_title; }
    void setData(const QString &text);

protected:
    void layoutSubviews() override;

private:
    BoundedTextLabel *m_title = nullptr;
};
