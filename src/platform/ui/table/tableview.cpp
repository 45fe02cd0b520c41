/*
 * Shows a scrolling table of sections and rows. reloadData asks the data source and delegate for
 * counts, titles and heights, builds a TableLayout and sizes the content. layoutVisible then
 * creates, reuses and places only the cells, headers and footers that fall in the visible strip.
 * Cells leaving the strip go to a pool keyed by reuse identifier, from which dequeueReusableCell
 * hands them back. A tap recognizer selects rows through the delegate's will and did callbacks,
 * and a sideways pan slides a row left over a delete button that commits through the data source.
 * m_inLayout keeps reloading and laying out from re-entering while callbacks run.
 */
#include "platform/ui/table/tableview.h"

#include "platform/ui/gesturerecognizer.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTable, "zor.platform.table")

namespace {
const QColor kGroupedBackground(239, 239, 244);
} // namespace

TableView::TableView(Style style, QWidget *parent)
    : ScrollView(parent)
    , m_style(style)
{
    // Grouped tables take kGroupedBackground; plain tables take white.
    setBackgroundColor(style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
    auto *tap = new TapGestureRecognizer(this);
    tap->setCancelsTouchesInView(false);
    // Controls inside a cell (buttons, fields) keep their own touches.
    tap->shouldReceiveTouch = [](QWidget *target, QPointF) {
        return !GestureRecognizer::isControl(target);
    };
    // The tap point is taken in contentView coordinates, the ones the layout works in.
    tap->addAction([this](GestureRecognizer *r) { handleTap(r->locationInView(contentView())); });
    tap->attach(this);

    // The scroll pan refuses sideways movement (the table does not scroll sideways), which
    // leaves it to this one.
    m_swipe = new PanGestureRecognizer(this);
    // Only a mostly sideways drag starts this gesture. While a row is open, a drag either way may
    // start it, so the row can be closed; otherwise it starts only leftward on a row that
    // canSwipeDelete allows.
    m_swipe->shouldBegin = [this] {
        const QPointF t = m_swipe->translation();
        if (qAbs(t.x()) <= qAbs(t.y()))
            return false;
        if (m_swipeRow.isValid())
            return true;
        // The start point is shifted by contentOffset before the layout lookup, which works in
        // content coordinates.
        const IndexPath row = indexPathForRowAtPoint(m_swipe->startLocation() + contentOffset());
        return t.x() < 0 && canSwipeDelete(row);
    };
    m_swipe->addAction([this](GestureRecognizer *) { onSwipe(); });
    m_swipe->attach(this);
}

TableView::~TableView()
{
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void TableView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    // Without autofill the palette's Window color would not be painted behind the content.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    // The same object also goes to ScrollView, so it receives that class's delegate calls too.
    ScrollView::setDelegate(delegate);
}

TableView &TableView::useBlocksForDataSource()
{
    // The owned adapter replaces whatever data source was set; returning *this lets block setters
    // chain after it.
    m_dataSourceBlocks = std::make_unique<TableViewDataSourceBlocks>();
    m_dataSource = m_dataSourceBlocks.get();
    return *this;
}

TableView &TableView::useBlocksForDelegate()
{
    m_delegateBlocks = std::make_unique<TableViewDelegateBlocks>();
    setDelegate(m_delegateBlocks.get());
    return *this;
}

TableViewDataSourceBlocks *TableView::dataSourceBlocks() const
{
    // Yields the adapter only while it is the current data source, so after setDataSource replaces
    // it the setters warn instead of filling an adapter nobody calls.
    return m_dataSource == m_dataSourceBlocks.get() ? m_dataSourceBlocks.get() : nullptr;
}

TableViewDelegateBlocks *TableView::delegateBlocks() const
{
    // Same rule for the delegate adapter.
    return m_delegate == m_delegateBlocks.get() ? m_delegateBlocks.get() : nullptr;
}

// A setter reaches the adapter only while it is the table's data source or delegate.
#define ZOR_DS_SETTER(name, member, type)                                                          \
    TableView &TableView::name(type block)                                                         \
    {                                                                                              \
        if (auto *ds = dataSourceBlocks())                                                         \
            ds->member = std::move(block);                                                         \
        else                                                                                       \
            qCWarning(lcTable, #name ": the data source is not a block adapter");                  \
        return *this;                                                                              \
    }
#define ZOR_DG_SETTER(name, member, type)                                                          \
    TableView &TableView::name(type block)                                                         \
    {                                                                                              \
        if (auto *dg = delegateBlocks())                                                           \
            dg->member = std::move(block);                                                         \
        else                                                                                       \
            qCWarning(lcTable, #name ": the delegate is not a block adapter");                     \
        return *this;                                                                              \
    }

using IntFn = std::function<int(TableView *)>;
using RowsFn = std::function<int(TableView *, int)>;
using CellFn = std::function<TableViewCell *(TableView *, const IndexPath &)>;
using TitleFn = std::function<QString(TableView *, int)>;
using BoolPathFn = std::function<bool(TableView *, const IndexPath &)>;
using CommitFn = std::function<void(TableView *, TableEditingStyle, const IndexPath &)>;
using HeightPathFn = std::function<qreal(TableView *, const IndexPath &)>;
using HeightFn = std::function<qreal(TableView *, int)>;
using ViewFn = std::function<QWidget *(TableView *, int)>;
using PathFn = std::function<void(TableView *, const IndexPath &)>;
using WillFn = std::function<IndexPath(TableView *, const IndexPath &)>;
using DisplayFn = std::function<void(TableView *, TableViewCell *, const IndexPath &)>;

// Each line defines a chaining setter that stores its closure in the named member of the active
// adapter.
ZOR_DS_SETTER(onNumberOfSectionsInTableView, numberOfSectionsInTableViewBlock, IntFn)
ZOR_DS_SETTER(onNumberOfRowsInSection, numberOfRowsInSectionBlock, RowsFn)
ZOR_DS_SETTER(onCellForRowAtIndexPath, cellForRowAtIndexPathBlock, CellFn)
ZOR_DS_SETTER(onTitleForHeaderInSection, titleForHeaderInSectionBlock, TitleFn)
ZOR_DS_SETTER(onTitleForFooterInSection, titleForFooterInSectionBlock, TitleFn)
ZOR_DS_SETTER(onCanEditRowAtIndexPath, canEditRowAtIndexPathBlock, BoolPathFn)
ZOR_DS_SETTER(onCommitEditingStyle, commitEditingStyleBlock, CommitFn)
ZOR_DG_SETTER(onHeightForRowAtIndexPath, heightForRowAtIndexPathBlock, HeightPathFn)
ZOR_DG_SETTER(onHeightForHeaderInSection, heightForHeaderInSectionBlock, HeightFn)
ZOR_DG_SETTER(onHeightForFooterInSection, heightForFooterInSectionBlock, HeightFn)
ZOR_DG_SETTER(onViewForHeaderInSection, viewForHeaderInSectionBlock, ViewFn)
ZOR_DG_SETTER(onViewForFooterInSection, viewForFooterInSectionBlock, ViewFn)
ZOR_DG_SETTER(onDidSelectRowAtIndexPath, didSelectRowAtIndexPathBlock, PathFn)
ZOR_DG_SETTER(onDidDeselectRowAtIndexPath, didDeselectRowAtIndexPathBlock, PathFn)
ZOR_DG_SETTER(onWillSelectRowAtIndexPath, willSelectRowAtIndexPathBlock, WillFn)
ZOR_DG_SETTER(onWillDisplayCell, willDisplayCellBlock, DisplayFn)
ZOR_DG_SETTER(onAccessoryButtonTappedForRowWithIndexPath,
              accessoryButtonTappedForRowWithIndexPathBlock,
              PathFn)

void TableView::adoptEdgeView(QPointer<QWidget> &slot, QWidget *view)
{
    // The old view is deleted unless the same view is being set again; the QPointer reads null if
    // the old view was destroyed elsewhere, so nothing is deleted twice.
    if (slot && slot != view)
        delete slot;
    slot = view;
    if (!view)
        return;
    // A view nobody sized has no size, as on the phone: not the 640 × 480 of a fresh widget.
    if (!view->testAttribute(Qt::WA_Resized))
        view->resize(width(), 0);
    // Parented to contentView so it scrolls with the rows.
    view->setParent(contentView());
    view->show();
}

void TableView::setTableHeaderView(QWidget *view)
{
    // The header's height decides where the first section starts, so the whole layout is rebuilt.
    adoptEdgeView(m_tableHeader, view);
    reloadData();
}

void TableView::setTableFooterView(QWidget *view)
{
    adoptEdgeView(m_tableFooter, view);
    reloadData();
}

void TableView::setSeparatorColor(const QColor &color)
{
    // An invalid color brings back the cell default.
    m_separatorColor = color.isValid() ? color : TableViewCell::defaultSeparatorColor();
    // Only on-screen cells are updated here; layoutVisible applies the color to each cell it
    // places.
    for (TableViewCell *cell : std::as_const(m_visible))
        cell->setSeparatorColor(m_separatorColor);
}

void TableView::setSeparatorInset(int left)
{
    // Once set, the inset is applied by layoutVisible to each fresh cell.
    m_separatorInset = left;
    for (TableViewCell *cell : std::as_const(m_visible))
        cell->setSeparatorInset(left);
}

int TableView::numberOfRows(int section) const
{
    // Counts come from the last built layout, not from the data source; an unknown section gives
    // 0.
    return m_layout.rowCount(section);
}

qreal TableView::defaultHeaderHeight(int section, bool hasTitle) const
{
    // A fixed height set on the table wins; a negative value means unset. Otherwise, grouped:
    // section 0 gets 35, later headers 38 with a title or 18 without; plain: 22 with a title, 0
    // without, so an untitled plain section shows no header.
    if (m_headerHeight >= 0)
        return m_headerHeight;
    if (m_style == Style::Grouped)
        return section == 0 ? 35 : (hasTitle ? 38 : 18);
    return hasTitle ? 22 : 0;
}

// The section is not used; only the title and style decide.
qreal TableView::defaultFooterHeight(int, bool hasTitle) const
{
    if (m_footerHeight >= 0)
        return m_footerHeight;
    if (m_style == Style::Grouped)
        return hasTitle ? 38 : 18;
    return hasTitle ? 22 : 0;
}

void TableView::computeLayout()
{
    // The first section starts below the table header's current height.
    m_layout.reset(m_tableHeader ? m_tableHeader->height() : 0);
    // Only plain tables stick their headers.
    m_layout.setStickyHeaders(m_style == Style::Plain);
    m_titles.clear();
    if (m_tableHeader)
        m_tableHeader->setGeometry(0, 0, width(), m_tableHeader->height());
    // No data source means no sections; a negative count is clamped to 0.
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections(this)) : 0;
    m_titles.reserve(sections);
    for (int s = 0; s < sections; ++s) {
        SectionTitles titles{m_dataSource->titleForHeader(this, s),
                             m_dataSource->titleForFooter(this, s)};
        // A negative delegate height, or no delegate, falls back to the default; a delegate's 0 is
        // honoured as a zero height.
        const qreal hh = m_delegate ? m_delegate->heightForHeader(this, s) : -1;
        const qreal fh = m_delegate ? m_delegate->heightForFooter(this, s) : -1;
        const int rows = qMax(0, m_dataSource->numberOfRows(this, s));
        m_layout.addSection(hh >= 0 ? hh : defaultHeaderHeight(s, !titles.header.isEmpty()),
                            fh >= 0 ? fh : defaultFooterHeight(s, !titles.footer.isEmpty()),
                            rows);
        m_titles.push_back(std::move(titles));
        for (int r = 0; r < rows; ++r) {
            // Rows fall back to m_rowHeight the same way.
            const qreal h = m_delegate ? m_delegate->heightForRow(this, {s, r}) : -1;
            m_layout.addRow(h >= 0 ? h : m_rowHeight);
        }
    }
    // The table footer sits under the last section and adds its height to the content. With a 44
    // header and one 200-high section, it goes at y = 244.
    qreal y = m_layout.height();
    if (m_tableFooter) {
        m_tableFooter->setGeometry(0, qRound(y), width(), m_tableFooter->height());
        y += m_tableFooter->height();
    }
    // Content is exactly as wide as the view; the table does not scroll sideways.
    setContentSize(QSizeF(width(), y));
}

void TableView::enqueue(TableViewCell *cell)
{
    // A cell with no identifier could never be dequeued, so it is deleted later instead of pooled.
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_pool[cell->reuseIdentifier()].append(cell);
}

void TableView::reloadData()
{
    // A callback that calls reloadData while a layout is running is ignored.
    if (m_inLayout)
        return;
    // All on-screen cells go back to the pool; header and footer views are deleted and made again.
    for (TableViewCell *cell : std::as_const(m_visible))
        enqueue(cell);
    m_visible.clear();
    qDeleteAll(m_headerViews);
    m_headerViews.clear();
    qDeleteAll(m_footerViews);
    m_footerViews.clear();
    // The guard is held across computeLayout so data source and delegate calls cannot start
    // another reload.
    m_inLayout = true;
    computeLayout();
    m_inLayout = false;
    // The selection is dropped only when its row no longer exists (a gone section counts 0 rows);
    // otherwise the path is kept as it is.
    if (m_selected.isValid() && m_selected.row >= numberOfRows(m_selected.section))
        m_selected = {};
    layoutVisible();
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths)
{
    for (const IndexPath &p : indexPaths) {
        // take() removes the row from m_visible, so layoutVisible asks the data source for it
        // again; paths that are not on screen are skipped.
        if (TableViewCell *cell = m_visible.take(p))
            enqueue(cell);
    }
    layoutVisible();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    // Null when no cell with this identifier is pooled; the caller must then make one.
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory)
{
    // Registering an identifier again replaces its factory.
    m_factories.insert(identifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    // The pool is tried first, then a registered factory, then a default cell carrying the
    // identifier so it can be pooled later.
    if (TableViewCell *cell = dequeueReusableCell(identifier))
        return cell;
    const auto f = m_factories.constFind(identifier);
    if (f != m_factories.constEnd())
        return (*f)();
    return new TableViewCell(TableViewCell::Style::Default, identifier);
}

QWidget *TableView::makeSectionView(int section, bool header)
{
    QWidget *view = nullptr;
    // A delegate view takes precedence; only when it returns null does the section title become a
    // label.
    if (m_delegate)
        view = header ? m_delegate->viewForHeader(this, section)
                      : m_delegate->viewForFooter(this, section);
    if (!view) {
        // m_titles is filled by computeLayout, one entry per section, so the section must be
        // within the layout.
        const QString title = header ? m_titles[section].header : m_titles[section].footer;
        if (title.isEmpty())
            return nullptr;
        auto *label = new QLabel;
        // Plain text, so a title is never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(title);
        label->setIndent(15);
        // In grouped tables a header's text sits at its bottom and a footer's at its top, both
        // next to the rows; plain titles are centred.
        label->setAlignment(m_style == Style::Grouped
                                ? Qt::AlignLeft | (header ? Qt::AlignBottom : Qt::AlignTop)
                                : Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(m_style == Style::Grouped
                                 ? QStringLiteral("QLabel { color: #6d6d72; font-size: 13px; "
                                                  "padding: 4px 0; }")
                                 : QStringLiteral("QLabel { color: #333; font-size: 14px; "
                                                  "font-weight: bold; background: #f7f7f7; }"));
        view = label;
    }
    view->setParent(contentView());
    return view;
}

void TableView::layoutVisible()
{
    // Nothing is shown without a data source, and a running layout is not re-entered.
    if (m_inLayout || !m_dataSource)
        return;
    m_inLayout = true;
    // The visible strip [y0, y1) is in content coordinates.
    const qreal y0 = contentOffset().y();
    const qreal y1 = y0 + height();
    const int w = width();
    for (int s = 0; s < m_layout.sectionCount(); ++s) {
        const bool sectionVisible = m_layout.isSectionVisible(s, y0, height());
        // The hash maps a section to its view; a stored null means the section has no view, and
        // the contains() check keeps makeSectionView from being asked again while the section
        // stays on screen.
        auto placeSectionView = [&](QHash<int, QWidget *> &views, bool header, qreal top, qreal h) {
            // A header with top 100 and height 30 is visible for y0 = 120, since 130 > 120.
            const bool visible = sectionVisible && h > 0 && top + h > y0 && top < y1;
            QWidget *v = views.value(s);
            // Views that leave the strip are deleted, not pooled, and rebuilt when they return.
            if (!visible) {
                if (v) {
                    views.remove(s);
                    delete v;
                }
                return;
            }
            if (!v && !views.contains(s)) {
                v = makeSectionView(s, header);
                views.insert(s, v);
            }
            if (v) {
                v->setGeometry(0, qRound(top), w, qRound(h));
                v->show();
                // A sticking header stays above the rows that scroll under it.
                if (header && m_layout.stickyHeaders())
                    v->raise();
            }
        };
        // Headers are placed at headerTop for the current offset, which makes them stick in plain
        // tables.
        placeSectionView(m_headerViews, true, m_layout.headerTop(s, y0), m_layout.headerHeight(s));
        placeSectionView(m_footerViews, false, m_layout.footerTop(s), m_layout.footerHeight(s));
    }
    const QList<IndexPath> wanted = m_layout.visibleRows(y0, height());
    // Cells that left the screen go to the pool first, so the new rows can reuse them.
    const QSet<IndexPath> wantedSet(wanted.cbegin(), wanted.cend());
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!wantedSet.contains(it.key())) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    // Cells kept from the last pass stay as they are; only missing rows are asked from the data
    // source.
    for (const IndexPath &p : wanted) {
        TableViewCell *cell = m_visible.value(p);
        const bool fresh = !cell;
        if (!cell) {
            cell = m_dataSource->cellForRow(this, p);
            // A null from the data source still gives the row a default cell.
            if (!cell)
                cell = new TableViewCell;
            // m_createdCells counts cells that join contentView for the first time; pooled cells
            // are already its children.
            if (cell->parentWidget() != contentView()) {
                ++m_createdCells;
                cell->setParent(contentView());
            }
            // Selection is applied when a cell appears, so a row selected while off screen shows
            // as selected.
            cell->setSelected(p == m_selected);
            m_visible.insert(p, cell);
        }
        cell->setSeparatorVisible(m_separators);
        cell->setSeparatorColor(m_separatorColor);
        // The inset goes only to fresh cells, and only once one has been set on the table.
        if (fresh && m_separatorInset)
            cell->setSeparatorInset(*m_separatorInset);
        const QRectF frame(0, m_layout.rowTop(p), w, m_layout.rowHeight(p));
        // The swiped row keeps its sideways offset through each relayout.
        cell->setGeometry(
            frame.toRect().translated(p == m_swipeRow ? qRound(m_swipeOffset) : 0, 0));
        if (fresh) {
            // willDisplayCell runs before the cell is shown.
            if (m_delegate)
                m_delegate->willDisplayCell(this, cell, p);
            cell->show();
            // A reused cell would otherwise keep its old connection and report twice; the path is
            // looked up at tap time because a reused cell moves between rows.
            QObject::disconnect(cell, &TableViewCell::accessoryButtonTapped, this, nullptr);
            connect(cell, &TableViewCell::accessoryButtonTapped, this, [this, cell] {
                const IndexPath ip = indexPathForCell(cell);
                if (ip.isValid() && m_delegate)
                    m_delegate->accessoryButtonTapped(this, ip);
            });
        }
    }
    m_inLayout = false;
}

void TableView::scrolled()
{
    // A drag of the table closes an open delete button; scrolling without a drag leaves it open.
    if (m_swipeRow.isValid() && isDragging())
        hideDeleteButton(true);
    layoutVisible();
}

void TableView::resizeEvent(QResizeEvent *event)
{
    // A width change needs reloadData, which sets the table header and footer and the content to
    // the new width; otherwise only the visible items are moved.
    const bool widthChanged = event->oldSize().width() != event->size().width();
    ScrollView::resizeEvent(event);
    if (widthChanged)
        reloadData();
    else
        layoutVisible();
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const
{
    // Only on-screen rows have cells; any other path gives null.
    return m_visible.value(indexPath);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    const auto paths = indexPathsForVisibleRows();
    // Cells come in path order, matching indexPathsForVisibleRows.
    for (const IndexPath &p : paths)
        cells.append(m_visible.value(p));
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths = m_visible.keys();
    std::sort(paths.begin(), paths.end());
    return paths;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    // A linear search over the on-screen cells; a cell not shown gives an invalid path.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return {};
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    // Only y matters; the point is in content coordinates.
    return m_layout.rowAt(point.y());
}

QRectF TableView::rectForRow(const IndexPath &indexPath) const
{
    // An empty rect for a path outside the layout, which scrollToRow reads as nothing to do.
    if (!m_layout.contains(indexPath))
        return {};
    return QRectF(0, m_layout.rowTop(indexPath), width(), m_layout.rowHeight(indexPath));
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= m_layout.sectionCount())
        return {};
    return QRectF(0, m_layout.sectionTop(section), width(), m_layout.headerHeight(section));
}

void TableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRow(indexPath);
    if (r.isNull())
        return;
    qreal y = contentOffset().y();
    // Middle: a row at 400 with height 44 in a 300-high view gives 422 - 150 = 272. None moves
    // only as far as needed to bring a row that lies outside the view into sight.
    switch (position) {
    case ScrollPosition::Top:
        y = r.top();
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - height() / 2.0;
        break;
    case ScrollPosition::Bottom:
        y = r.bottom() - height();
        break;
    case ScrollPosition::None:
        if (r.top() < y)
            y = r.top();
        else if (r.bottom() > y + height())
            y = r.bottom() - height();
        break;
    }
    // Kept within the scroll range, so a row near the end cannot be pulled past the content.
    y = qBound(minimumOffset().y(), y, maximumOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRow(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    // The old cell is cleared only if it is on screen; off-screen rows get their state from
    // layoutVisible.
    if (m_selected.isValid() && m_selected != indexPath) {
        if (TableViewCell *old = cellForRow(m_selected))
            old->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(true, animated);
    // Here None means no scrolling at all.
    if (position != ScrollPosition::None)
        scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath &indexPath, bool animated)
{
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(false, animated);
    if (m_selected == indexPath)
        m_selected = {};
}

void TableView::tapRow(const IndexPath &indexPath)
{
    // Ignored while selection is off, or for a path outside the layout.
    if (!m_allowsSelection || !indexPath.isValid()
        || indexPath.row >= numberOfRows(indexPath.section))
        return;
    IndexPath target = indexPath;
    if (m_delegate)
        target = m_delegate->willSelectRow(this, indexPath);
    if (!target.isValid())
        return;
    // A tap on the row already selected skips deselection but still calls didSelectRow.
    if (m_selected.isValid() && m_selected != target) {
        IndexPath old = m_selected;
        // The delegate may veto the deselection with an invalid path, leaving the old row's cell
        // selected.
        if (m_delegate)
            old = m_delegate->willDeselectRow(this, old);
        if (old.isValid()) {
            deselectRow(old, false);
            if (m_delegate)
                m_delegate->didDeselectRow(this, old);
        }
    }
    selectRow(target, false);
    if (m_delegate)
        m_delegate->didSelectRow(this, target);
}

void TableView::handleTap(QPointF pos)
{
    // A tap while a row shows its delete button only puts the row back.
    if (m_swipeRow.isValid()) {
        hideDeleteButton(true);
        return;
    }
    tapRow(indexPathForRowAtPoint(pos));
}

bool TableView::commitDelete(const IndexPath &indexPath)
{
    // The row must be editable, and, when there is a delegate, its style must be Delete; only then
    // does the data source commit.
    if (!m_dataSource || !m_dataSource->canEditRow(this, indexPath))
        return false;
    if (m_delegate && m_delegate->editingStyleForRow(this, indexPath) != TableEditingStyle::Delete)
        return false;
    m_dataSource->commitEditingStyle(this, TableEditingStyle::Delete, indexPath);
    return true;
}

// ---- swipe to delete ----

bool TableView::canSwipeDelete(const IndexPath &indexPath) const
{
    if (!indexPath.isValid() || !m_dataSource || indexPath.section >= numberOfSections()
        || indexPath.row >= numberOfRows(indexPath.section))
        return false;
    // The data source and delegate take a non-const table.
    auto *self = const_cast<TableView *>(this);
    if (!m_dataSource->canEditRow(self, indexPath))
        return false;
    // Without a delegate every editable row can be swiped.
    return !m_delegate
           || m_delegate->editingStyleForRow(self, indexPath) == TableEditingStyle::Delete;
}

QPushButton *TableView::deleteConfirmationButton() const
{
    return m_deleteButton;
}

void TableView::setSwipeOffset(qreal offset)
{
    // The offset is kept even when the row is gone; the cell slides by it while the button stays
    // at the right edge under it.
    m_swipeOffset = offset;
    const QRectF r = rectForRow(m_swipeRow);
    if (r.isNull())
        return;
    if (TableViewCell *cell = cellForRow(m_swipeRow))
        cell->setGeometry(r.toRect().translated(qRound(offset), 0));
    if (m_deleteButton)
        m_deleteButton->setGeometry(
            width() - DeleteButtonWidth, qRound(r.top()), DeleteButtonWidth, qRound(r.height()));
}

void TableView::animateSwipeOffset(qreal to, std::function<void()> done)
{
    // A running slide is stopped first so two animations do not fight; the new one starts from the
    // current offset.
    Animator::cancel(m_swipeAnimation);
    const qreal from = m_swipeOffset;
    m_swipeAnimation = Animator::animate(
        this,
        {200, 0, AnimationCurve::EaseOut},
        [this, from, to](qreal t) { setSwipeOffset(from + (to - from) * t); },
        [done](bool) {
            if (done)
                done();
        });
}

void TableView::revealDeleteButton(const IndexPath &indexPath, bool animated)
{
    if (!canSwipeDelete(indexPath))
        return;
    // A different row closes the open one at once and gets a new button; the same row only slides
    // open again.
    if (m_swipeRow != indexPath) {
        hideDeleteButton(false);
        m_swipeRow = indexPath;
        m_swipeOffset = 0;
        if (m_delegate)
            m_delegate->willBeginEditingRow(this, indexPath);
        const QString title = m_delegate
                                  ? m_delegate->titleForDeleteConfirmationButton(this, indexPath)
                                  : QStringLiteral("删除");
        auto *button = new QPushButton(title, contentView());
        button->setObjectName(QStringLiteral("deleteConfirmationButton"));
        button->setStyleSheet(QStringLiteral("QPushButton { background: #fc3d39; color: white; "
                                             "border: none; font-size: 16px; }"));
        m_deleteButton = button;
        // The button lies under the cell, so it shows only as far as the cell slides away.
        if (TableViewCell *cell = cellForRow(indexPath))
            button->stackUnder(cell);
        button->show();
        // The row is saved and closed before the commit, so commitEditingStyle finds no row open.
        connect(button, &QPushButton::clicked, this, [this] {
            const IndexPath row = m_swipeRow;
            hideDeleteButton(false);
            commitDelete(row);
        });
    }
    if (animated)
        animateSwipeOffset(-DeleteButtonWidth);
    else
        setSwipeOffset(-DeleteButtonWidth);
}

void TableView::hideDeleteButton(bool animated)
{
    // With no open row this does nothing, and didEndEditingRow is not called.
    if (!m_swipeRow.isValid())
        return;
    Animator::cancel(m_swipeAnimation);
    // State is cleared at once and the slide back works on copies, so a new swipe can start while
    // the old cell returns.
    const IndexPath row = m_swipeRow;
    QPointer<TableViewCell> cell = cellForRow(row);
    QPointer<QPushButton> button = m_deleteButton;
    const QRect home = rectForRow(row).toRect();
    const qreal from = m_swipeOffset;
    m_swipeRow = {};
    m_swipeOffset = 0;
    m_deleteButton = nullptr;
    auto finish = [button] {
        if (button)
            button->deleteLater();
    };
    if (animated && cell) {
        m_swipeAnimation = Animator::animate(
            cell,
            {200, 0, AnimationCurve::EaseOut},
            [cell, home, from](qreal t) {
                // The cell is moved only while it still sits at the row's top; a cell that
                // relayout placed at another row is left alone.
                if (cell && cell->y() == home.y())
                    cell->move(home.x() + qRound(from * (1 - t)), home.y());
            },
            [finish](bool) { finish(); });
    } else {
        if (cell && cell->y() == home.y())
            cell->move(home.topLeft());
        finish();
    }
    // The delegate hears of the end at once, not when the slide finishes.
    if (m_delegate)
        m_delegate->didEndEditingRow(this, row);
}

void TableView::onSwipe()
{
    switch (m_swipe->state()) {
    case GestureRecognizer::Began: {
        // An open row takes the gesture wherever it started.
        const IndexPath row
            = m_swipeRow.isValid()
                  ? m_swipeRow
                  : indexPathForRowAtPoint(m_swipe->startLocation() + contentOffset());
        // For a new row the button is set up and the offset reset to 0, so the row starts closed
        // and follows the finger.
        if (row != m_swipeRow) {
            revealDeleteButton(row, false);
            setSwipeOffset(0);
        }
        Animator::cancel(m_swipeAnimation);
        // Changed adds the translation to this start, so dragging an open row right by 30 gives
        // -DeleteButtonWidth + 30.
        m_swipeStart = m_swipeOffset;
        break;
    }
    case GestureRecognizer::Changed:
        if (m_swipeRow.isValid())
            setSwipeOffset(qBound<qreal>(
                -DeleteButtonWidth * 1.5, m_swipeStart + m_swipe->translation().x(), 0));
        break;
    case GestureRecognizer::Ended:
    case GestureRecognizer::Cancelled:
        if (!m_swipeRow.isValid())
            break;
        // Past half the button, or flicked left: it stays open.
        if (m_swipeOffset < -DeleteButtonWidth / 2.0 || m_swipe->velocity().x() < -300)
            revealDeleteButton(m_swipeRow, true);
        else
            hideDeleteButton(true);
        break;
    default:
        break;
    }
}

// ---- animated row changes ----

void TableView::deleteRows(const QList<IndexPath> &indexPaths, bool animated)
{
    // Both paths reload from the data source, which must already reflect the change.
    if (animated) {
        animateRowChanges(indexPaths, false);
        return;
    }
    hideDeleteButton(false);
    reloadData();
}

void TableView::insertRows(const QList<IndexPath> &indexPaths, bool animated)
{
    if (animated) {
        animateRowChanges(indexPaths, true);
        return;
    }
    hideDeleteButton(false);
    reloadData();
}

void TableView::animateRowChanges(const QList<IndexPath> &changed, bool inserted)
{
    hideDeleteButton(false);
    // Where each row stood before, by its old path.
    QHash<IndexPath, QRect> oldFrames;
    // Old frames are taken before reloadData pools the cells.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        oldFrames.insert(it.key(), it.value()->geometry());
    // Dropped rows leave a picture of themselves that fades away.
    if (!inserted) {
        for (const IndexPath &p : changed) {
            TableViewCell *cell = m_visible.value(p);
            if (!cell)
                continue;
            // The ghost is a picture of the cell that fades out over 250 ms and is then deleted;
            // the QPointer guards against it going away first.
            auto *ghost = new QLabel(contentView());
            ghost->setPixmap(cell->grab());
            ghost->setGeometry(cell->geometry());
            ghost->show();
            ViewAnimation({250}).alpha(ghost, 0).start([ghost = QPointer<QLabel>(ghost)](bool) {
                if (ghost)
                    ghost->deleteLater();
            });
        }
    }
    // The reload places cells at their new frames, which become the animation targets.
    reloadData();

    QHash<int, QList<int>> bySection;
    for (const IndexPath &p : changed)
        bySection[p.section].append(p.row);
    for (auto &rows : bySection)
        std::sort(rows.begin(), rows.end());
    // Maps a new path back to its path before the change. Inserting rows {1, 3}: new row 4 has two
    // inserts before it, so it was row 2. Deleting rows {1, 3}: new row 2 passes 1 (becoming 3)
    // and then 3 (becoming 4), so it was row 4.
    const auto oldPathOf = [&](const IndexPath &p) {
        int row = p.row;
        const QList<int> rows = bySection.value(p.section);
        if (inserted) {
            int before = 0;
            for (int r : rows)
                before += r < p.row ? 1 : 0;
            row -= before;
        } else {
            for (int r : rows)
                row += r <= row ? 1 : 0;
        }
        return IndexPath{p.section, row};
    };
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        TableViewCell *cell = it.value();
        const QRect target = cell->geometry();
        // Inserted rows fade in from transparent instead of moving.
        if (inserted && bySection.value(it.key().section).contains(it.key().row)) {
            ViewProps::setAlpha(cell, 0);
            ViewAnimation({250}).alpha(cell, 1).start();
            continue;
        }
        const QRect from = oldFrames.value(oldPathOf(it.key()));
        // A row with no old frame, such as one that has just scrolled in, or one that did not
        // move, is left in place.
        if (from.isNull() || from == target)
            continue;
        // The cell is put back at its old frame and slides to the new one.
        cell->setGeometry(from);
        ViewAnimation({250}).frame(cell, target).start();
    }
}
