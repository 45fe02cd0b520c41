#pragma once

#include "platform/ui/scrollview.h"
#include "platform/ui/table/indexpath.h"
#include "platform/ui/table/tablelayout.h"
#include "platform/ui/table/tableviewblocks.h"
#include "platform/ui/table/tableviewcell.h"
#include "platform/ui/table/tableviewdatasource.h"
#include "platform/ui/table/tableviewdelegate.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;

// A scrolling list of rows in sections. Only the rows on screen exist as cells; cells that
// scroll away wait under their reuse identifier for dequeueReusableCell.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }

    void setDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_delegate; }

    // Answers as functions: the table creates and keeps the adapter (replacing an earlier
    // one) and returns itself, so the setters can follow in a chain.
    TableView &useBlocksForDataSource();
    TableView &useBlocksForDelegate();
    TableViewDataSourceBlocks *dataSourceBlocks() const;
    TableViewDelegateBlocks *delegateBlocks() const;
    TableView &onNumberOfSectionsInTableView(std::function<int(TableView *)> block);
    TableView &onNumberOfRowsInSection(std::function<int(TableView *, int)> block);
    TableView &
    onCellForRowAtIndexPath(std::function<TableViewCell *(TableView *, const IndexPath &)> block);
    TableView &onTitleForHeaderInSection(std::function<QString(TableView *, int)> block);
    TableView &onTitleForFooterInSection(std::function<QString(TableView *, int)> block);
    TableView &onCanEditRowAtIndexPath(std::function<bool(TableView *, const IndexPath &)> b);
    TableView &onCommitEditingStyle(
        std::function<void(TableView *, TableEditingStyle, const IndexPath &)> block);
    TableView &onHeightForRowAtIndexPath(std::function<qreal(TableView *, const IndexPath &)> b);
    TableView &onHeightForHeaderInSection(std::function<qreal(TableView *, int)> block);
    TableView &onHeightForFooterInSection(std::function<qreal(TableView *, int)> block);
    TableView &onViewForHeaderInSection(std::function<QWidget *(TableView *, int)> block);
    TableView &onViewForFooterInSection(std::function<QWidget *(TableView *, int)> block);
    TableView &onDidSelectRowAtIndexPath(std::function<void(TableView *, const IndexPath &)> b);
    TableView &
    onDidDeselectRowAtIndexPath(std::function<void(TableView *, const IndexPath &)> block);
    TableView &
    onWillSelectRowAtIndexPath(std::function<IndexPath(TableView *, const IndexPath &)> block);
    TableView &
    onWillDisplayCell(std::function<void(TableView *, TableViewCell *, const IndexPath &)> block);
    TableView &onAccessoryButtonTappedForRowWithIndexPath(
        std::function<void(TableView *, const IndexPath &)> block);

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(qreal h) { m_headerHeight = h; }
    qreal sectionFooterHeight() const { return m_footerHeight; }
    void setSectionFooterHeight(qreal h) { m_footerHeight = h; }
    void setSeparatorsVisible(bool visible) { m_separators = visible; }
    // The colour of the lines between rows (grey by default), and how far in from the left
    // edge they start in every row (by default each cell's own inset).
    void setSeparatorColor(const QColor &color);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorInset(int left);
    void setBackgroundColor(const QColor &color);
    // Views above the first and below the last section (the table owns them). A view given
    // no size takes no room (an empty footer only ends the separators).
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooter; }

    void reloadData();
    void reloadRows(const QList<IndexPath> &indexPaths);
    int numberOfSections() const { return m_layout.sectionCount(); }
    int numberOfRows(int section) const;

    TableViewCell *dequeueReusableCell(const QString &identifier);
    // Always gives a cell: a waiting one, or a new one from the registered factory.
    void registerCell(const QString &identifier, std::function<TableViewCell *()> factory);
    TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);

    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // `point` in content coordinates.
    IndexPath indexPathForRowAtPoint(const QPointF &point) const;
    QRectF rectForRow(const IndexPath &indexPath) const;
    QRectF rectForHeader(int section) const;
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    void selectRow(const IndexPath &indexPath,
                   bool animated = false,
                   ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath &indexPath, bool animated = false);
    // Taps a row as the user would (the delegate's will/did select run).
    void tapRow(const IndexPath &indexPath);
    // The delete that a swipe confirms: asks the data source, then commits it.
    bool commitDelete(const IndexPath &indexPath);

    // Swipe to delete: a left swipe on a row that the data source lets edit (and whose
    // editing style is Delete) slides it aside over a "删除" button (the delegate's title);
    // tapping the button commits the delete. Any other tap, a right swipe or a scroll puts
    // the row back. The same, as calls:
    void revealDeleteButton(const IndexPath &indexPath, bool animated = true);
    void hideDeleteButton(bool animated = true);
    IndexPath rowShowingDeleteButton() const { return m_swipeRow; }
    QPushButton *deleteConfirmationButton() const;
    static constexpr int DeleteButtonWidth = 82;

    // After the data source has dropped or added rows: the rows below slide to their new
    // places, dropped rows fade out and new ones fade in (without animation: a reload).
    void deleteRows(const QList<IndexPath> &indexPaths, bool animated = true);
    void insertRows(const QList<IndexPath> &indexPaths, bool animated = true);

    // Cells made by the data source since the last reset (for tests and benchmarks).
    int createdCellCount() const { return m_createdCells; }

protected:
    void scrolled() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct SectionTitles
    {
        QString header;
        QString footer;
    };
    void computeLayout();
    void layoutVisible();
    void enqueue(TableViewCell *cell);
    void adoptEdgeView(QPointer<QWidget> &slot, QWidget *view);
    QWidget *makeSectionView(int section, bool header);
    void handleTap(QPointF pos);
    qreal defaultHeaderHeight(int section, bool hasTitle) const;
    qreal defaultFooterHeight(int section, bool hasTitle) const;
    bool canSwipeDelete(const IndexPath &indexPath) const;
    void onSwipe();
    void setSwipeOffset(qreal offset);
    void animateSwipeOffset(qreal to, std::function<void()> done = {});
    void animateRowChanges(const QList<IndexPath> &changed, bool inserted);

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    std::unique_ptr<TableViewDataSourceBlocks> m_dataSourceBlocks;
    std::unique_ptr<TableViewDelegateBlocks> m_delegateBlocks;
    TableLayout m_layout;
    std::vector<SectionTitles> m_titles;
    qreal m_rowHeight = 44;
    qreal m_headerHeight = -1;
    qreal m_footerHeight = -1;
    bool m_separators = true;
    QColor m_separatorColor = TableViewCell::defaultSeparatorColor();
    std::optional<int> m_separatorInset;
    bool m_allowsSelection = true;
    bool m_inLayout = false;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    QHash<IndexPath, TableViewCell *> m_visible;
    QHash<int, QWidget *> m_headerViews;
    QHash<int, QWidget *> m_footerViews;
    QHash<QString, QList<TableViewCell *>> m_pool;
    QHash<QString, std::function<TableViewCell *()>> m_factories;
    IndexPath m_selected;
    int m_createdCells = 0;
    QColor m_background;
    PanGestureRecognizer *m_swipe = nullptr;
    IndexPath m_swipeRow;
    qreal m_swipeOffset = 0;
    qreal m_swipeStart = 0;
    Animator::Id m_swipeAnimation = 0;
    QPointer<QPushButton> m_deleteButton;
};
