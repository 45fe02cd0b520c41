/*
 * Declares the hooks a table calls for row, header and footer sizes and views, selection, display,
 * accessory taps, editing and moves. The class extends the scroll view delegate, so one object can
 * answer both. Every hook has a default: the size hooks return -1, the view hooks return null and
 * the notification hooks do nothing. The will-hooks pass the given path through, and editing
 * defaults to delete with indentation.
 */
#pragma once

#include "platform/ui/scrollview.h"
#include "platform/ui/table/indexpath.h"
#include "platform/ui/table/tableviewdatasource.h"

#include <QString>

class QWidget;
class TableView;
class TableViewCell;

// Heights below 0 mean "the table's default".
class TableViewDelegate : public ScrollViewDelegate
{
public:
    virtual qreal heightForRow(TableView *, const IndexPath &) { return -1; }
    virtual qreal heightForHeader(TableView *, int) { return -1; }
    virtual qreal heightForFooter(TableView *, int) { return -1; }
    virtual QWidget *viewForHeader(TableView *, int) { return nullptr; }
    virtual QWidget *viewForFooter(TableView *, int) { return nullptr; }
    // Return another path to select that one instead, or an invalid one to refuse.
    virtual IndexPath willSelectRow(TableView *, const IndexPath &indexPath) { return indexPath; }
    virtual void didSelectRow(TableView *, const IndexPath &) {}
    virtual IndexPath willDeselectRow(TableView *, const IndexPath &indexPath) { return indexPath; }
    virtual void didDeselectRow(TableView *, const IndexPath &) {}
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void accessoryButtonTapped(TableView *, const IndexPath &) {}
    // Rows that the data source lets be edited offer delete unless this is overridden.
    virtual TableEditingStyle editingStyleForRow(TableView *, const IndexPath &)
    {
        return TableEditingStyle::Delete;
    }
    // The default returns a fixed title in the string below, whatever the row is.
    virtual QString titleForDeleteConfirmationButton(TableView *, const IndexPath &)
    {
        return QStringLiteral("删除");
    }
    virtual bool shouldIndentWhileEditingRow(TableView *, const IndexPath &) { return true; }
    virtual void willBeginEditingRow(TableView *, const IndexPath &) {}
    virtual void didEndEditingRow(TableView *, const IndexPath &) {}
    // The proposed destination is accepted unless an override returns another path for the row
    // being moved.
    virtual IndexPath
    targetIndexPathForMove(TableView *, const IndexPath &, const IndexPath &proposed)
    {
        return proposed;
    }
};
