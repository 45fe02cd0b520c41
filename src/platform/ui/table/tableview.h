#pragma once

#include "platform/ui/scrollview.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class TableView;

struct IndexPath
{
    int section = -1;
    int row = -1;

    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath &a, const IndexPath &b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend bool operator<(const IndexPath &a, const IndexPath &b)
    {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};
inline size_t qHash(const IndexPath &p, size_t seed = 0)
{
    return ::qHash((quint64(quint32(p.section)) << 32) | quint32(p.row), seed);
}

// A row of a table: image, text and detail labels in the layout of its style, an accessory
// on the right, and a contentView for custom content.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class Accessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark,
                           DetailButton };
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QWidget *contentView() const { return m_contentView; }
    // Created on first use; all show plain text.
    QLabel *textLabel();
    QLabel *detailTextLabel();
    QLabel *imageView();

    Accessory accessoryType() const { return m_accessory; }
    void setAccessoryType(Accessory type);
    QWidget *accessoryView() const { return m_accessoryView; }
    // Replaces the accessory type's mark; the cell owns the view.
    void setAccessoryView(QWidget *view);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    void setBackgroundColor(const QColor &color);
    void setSeparatorInset(int left) { m_separatorInset = left; update(); }
    void setSeparatorVisible(bool visible) { m_separator = visible; update(); }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

Q_SIGNALS:
    void accessoryButtonTapped();

protected:
    // Lays out the labels and the accessory; override to place custom content.
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TableView;
    QLabel *makeLabel(const QString &name);
    Style m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_image = nullptr;
    Accessory m_accessory = Accessory::None;
    QWidget *m_accessoryView = nullptr;
    QWidget *m_accessoryMark = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    qreal m_highlight = 0;
    Animator::Id m_fade = 0;
    QColor m_background = Qt::white;
    int m_separatorInset = 15;
    bool m_separator = true;
};

enum class TableEditingStyle { None, Delete, Insert };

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
    virtual int sectionForSectionIndexTitle(TableView *, const QString &, int index)
    {
        return index;
    }
};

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
    virtual IndexPath willDeselectRow(TableView *, const IndexPath &indexPath)
    {
        return indexPath;
    }
    virtual void didDeselectRow(TableView *, const IndexPath &) {}
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void accessoryButtonTapped(TableView *, const IndexPath &) {}
    virtual TableEditingStyle editingStyleForRow(TableView *, const IndexPath &)
    {
        return TableEditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButton(TableView *, const IndexPath &)
    {
        return QStringLiteral("删除");
    }
    virtual bool shouldIndentWhileEditingRow(TableView *, const IndexPath &) { return true; }
    virtual void willBeginEditingRow(TableView *, const IndexPath &) {}
    virtual void didEndEditingRow(TableView *, const IndexPath &) {}
    virtual IndexPath targetIndexPathForMove(TableView *, const IndexPath &,
                                             const IndexPath &proposed)
    {
        return proposed;
    }
};

// Data-source answers given as functions; unset ones answer like an empty table.
class TableViewDataSourceBlocks final : public TableViewDataSource
{
public:
    std::function<int(TableView *)> numberOfSectionsInTableViewBlock;
    std::function<QStringList(TableView *)> sectionIndexTitlesForTableViewBlock;
    std::function<bool(TableView *, const IndexPath &)> canEditRowAtIndexPathBlock;
    std::function<bool(TableView *, const IndexPath &)> canMoveRowAtIndexPathBlock;
    std::function<TableViewCell *(TableView *, const IndexPath &)> cellForRowAtIndexPathBlock;
    std::function<void(TableView *, TableEditingStyle, const IndexPath &)>
        commitEditingStyleBlock;
    std::function<void(TableView *, const IndexPath &, const IndexPath &)>
        moveRowAtIndexPathBlock;
    std::function<int(TableView *, int)> numberOfRowsInSectionBlock;
    std::function<int(TableView *, const QString &, int)> sectionForSectionIndexTitleBlock;
    std::function<QString(TableView *, int)> titleForFooterInSectionBlock;
    std::function<QString(TableView *, int)> titleForHeaderInSectionBlock;

    int numberOfSections(TableView *t) override;
    QStringList sectionIndexTitles(TableView *t) override;
    bool canEditRow(TableView *t, const IndexPath &p) override;
    bool canMoveRow(TableView *t, const IndexPath &p) override;
    TableViewCell *cellForRow(TableView *t, const IndexPath &p) override;
    void commitEditingStyle(TableView *t, TableEditingStyle s, const IndexPath &p) override;
    void moveRow(TableView *t, const IndexPath &from, const IndexPath &to) override;
    int numberOfRows(TableView *t, int section) override;
    int sectionForSectionIndexTitle(TableView *t, const QString &title, int index) override;
    QString titleForFooter(TableView *t, int section) override;
    QString titleForHeader(TableView *t, int section) override;
};

class TableViewDelegateBlocks final : public TableViewDelegate
{
public:
    std::function<void(TableView *, const IndexPath &)>
        accessoryButtonTappedForRowWithIndexPathBlock;
    std::function<void(TableView *, const IndexPath &)> didDeselectRowAtIndexPathBlock;
    std::function<void(TableView *, const IndexPath &)> didEndEditingRowAtIndexPathBlock;
    std::function<void(TableView *, const IndexPath &)> didSelectRowAtIndexPathBlock;
    std::function<TableEditingStyle(TableView *, const IndexPath &)>
        editingStyleForRowAtIndexPathBlock;
    std::function<qreal(TableView *, int)> heightForFooterInSectionBlock;
    std::function<qreal(TableView *, int)> heightForHeaderInSectionBlock;
    std::function<qreal(TableView *, const IndexPath &)> heightForRowAtIndexPathBlock;
    std::function<bool(TableView *, const IndexPath &)>
        shouldIndentWhileEditingRowAtIndexPathBlock;
    std::function<IndexPath(TableView *, const IndexPath &, const IndexPath &)>
        targetIndexPathForMoveFromRowAtIndexPathBlock;
    std::function<QString(TableView *, const IndexPath &)>
        titleForDeleteConfirmationButtonForRowAtIndexPathBlock;
    std::function<QWidget *(TableView *, int)> viewForFooterInSectionBlock;
    std::function<QWidget *(TableView *, int)> viewForHeaderInSectionBlock;
    std::function<void(TableView *, const IndexPath &)> willBeginEditingRowAtIndexPathBlock;
    std::function<IndexPath(TableView *, const IndexPath &)> willDeselectRowAtIndexPathBlock;
    std::function<void(TableView *, TableViewCell *, const IndexPath &)> willDisplayCellBlock;
    std::function<IndexPath(TableView *, const IndexPath &)> willSelectRowAtIndexPathBlock;

    void accessoryButtonTapped(TableView *t, const IndexPath &p) override;
    void didDeselectRow(TableView *t, const IndexPath &p) override;
    void didEndEditingRow(TableView *t, const IndexPath &p) override;
    void didSelectRow(TableView *t, const IndexPath &p) override;
    TableEditingStyle editingStyleForRow(TableView *t, const IndexPath &p) override;
    qreal heightForFooter(TableView *t, int s) override;
    qreal heightForHeader(TableView *t, int s) override;
    qreal heightForRow(TableView *t, const IndexPath &p) override;
    bool shouldIndentWhileEditingRow(TableView *t, const IndexPath &p) override;
    IndexPath targetIndexPathForMove(TableView *t, const IndexPath &from,
                                     const IndexPath &proposed) override;
    QString titleForDeleteConfirmationButton(TableView *t, const IndexPath &p) override;
    QWidget *viewForFooter(TableView *t, int s) override;
    QWidget *viewForHeader(TableView *t, int s) override;
    void willBeginEditingRow(TableView *t, const IndexPath &p) override;
    IndexPath willDeselectRow(TableView *t, const IndexPath &p) override;
    void willDisplayCell(TableView *t, TableViewCell *c, const IndexPath &p) override;
    IndexPath willSelectRow(TableView *t, const IndexPath &p) override;
};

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
    TableView &onCellForRowAtIndexPath(
        std::function<TableViewCell *(TableView *, const IndexPath &)> block);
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
    TableView &onDidDeselectRowAtIndexPath(
        std::function<void(TableView *, const IndexPath &)> block);
    TableView &onWillSelectRowAtIndexPath(
        std::function<IndexPath(TableView *, const IndexPath &)> block);
    TableView &onWillDisplayCell(
        std::function<void(TableView *, TableViewCell *, const IndexPath &)> block);
    TableView &onAccessoryButtonTappedForRowWithIndexPath(
        std::function<void(TableView *, const IndexPath &)> block);

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(qreal h) { m_headerHeight = h; }
    qreal sectionFooterHeight() const { return m_footerHeight; }
    void setSectionFooterHeight(qreal h) { m_footerHeight = h; }
    void setSeparatorsVisible(bool visible) { m_separators = visible; }
    void setBackgroundColor(const QColor &color);
    // Views above the first and below the last section (the table owns them).
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooter; }

    void reloadData();
    void reloadRows(const QList<IndexPath> &indexPaths);
    int numberOfSections() const { return int(m_sections.size()); }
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
    void selectRow(const IndexPath &indexPath, bool animated = false,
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
    struct Section
    {
        qreal top = 0;
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> rowTops; // row count + 1 entries; the last is the rows' end
        QString headerTitle;
        QString footerTitle;
    };
    void computeLayout();
    void layoutVisible();
    void enqueue(TableViewCell *cell);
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
    std::vector<Section> m_sections;
    qreal m_rowHeight = 44;
    qreal m_headerHeight = -1;
    qreal m_footerHeight = -1;
    bool m_separators = true;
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
