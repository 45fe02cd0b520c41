/*
 * Declares the interface a table asks for its content: a section count that defaults to one, row
 * counts and cells that every source must supply, and optional titles, edit and move permissions,
 * edit commits and a section index, each of which has a neutral default.
 */
#pragma once

#include "platform/ui/table/indexpath.h"

#include <QString>
#include <QStringList>

class TableView;
class TableViewCell;

enum class TableEditingStyle { None, Delete, Insert };

// What a table shows: its sections, rows, cells and titles, and which rows can be edited.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRows(TableView *table, int section) = 0;
    virtual TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) = 0;
    virtual QString titleForHeader(TableView *, int) { return {}; }
    virtual QString titleForFooter(TableView *, int) { return {}; }
    virtual bool canEditRow(TableView *, const IndexPath &) { return false; }
    virtual bool canMoveRow(TableView *, const IndexPath &) { return false; }
    virtual void commitEditingStyle(TableView *, TableEditingStyle, const IndexPath &) {}
    virtual void moveRow(TableView *, const IndexPath &, const IndexPath &) {}
    virtual QStringList sectionIndexTitles(TableView *) { return {}; }
    // By default an index title maps to the section with the same position as the title, so title
    // 3 leads to section 3.
    virtual int sectionForSectionIndexTitle(TableView *, const QString &, int index)
    {
        return index;
    }
};
