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
const QColor kSelected(217, 217, 217);
const QColor kSeparator(200, 199, 204);
const QColor kGroupedBackground(239, 239, 244);

class AccessoryMark final : public QWidget
{
public:
    AccessoryMark(TableViewCell::Accessory type, QWidget *parent)
        : QWidget(parent)
        , m_type(type)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(type == TableViewCell::Accessory::Checkmark ? 16 : 10, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_type == TableViewCell::Accessory::Checkmark) {
            p.setPen(QPen(QColor(0, 122, 255), 2));
            p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 12), QPointF(14, 3)}));
        } else {
            p.setPen(QPen(QColor(199, 199, 204), 2));
            p.drawPolyline(QPolygonF({QPointF(2, 2), QPointF(8, 8), QPointF(2, 14)}));
        }
    }

private:
    TableViewCell::Accessory m_type;
};
} // namespace

// ---- TableViewCell ----

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("cellContent"));
    resize(320, 44);
}

QLabel *TableViewCell::makeLabel(const QString &name)
{
    auto *label = new QLabel(m_contentView);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->show();
    return label;
}

QLabel *TableViewCell::textLabel()
{
    if (!m_text) {
        m_text = makeLabel(QStringLiteral("textLabel"));
        m_text->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; color: black; }"));
        layoutSubviews();
    }
    return m_text;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (!m_detail) {
        m_detail = makeLabel(QStringLiteral("detailTextLabel"));
        const bool small = m_style == Style::Subtitle;
        m_detail->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; color: %2; }")
                                    .arg(small ? 12 : 16)
                                    .arg(small ? QStringLiteral("black")
                                               : QStringLiteral("#8e8e93")));
        if (m_style == Style::Value1)
            m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layoutSubviews();
    }
    return m_detail;
}

QLabel *TableViewCell::imageView()
{
    if (!m_image) {
        m_image = makeLabel(QStringLiteral("imageView"));
        m_image->setAlignment(Qt::AlignCenter);
        layoutSubviews();
    }
    return m_image;
}

void TableViewCell::setAccessoryType(Accessory type)
{
    m_accessory = type;
    delete m_accessoryMark;
    m_accessoryMark = nullptr;
    if (type == Accessory::DetailButton || type == Accessory::DetailDisclosureButton) {
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("ⓘ"));
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #007aff; "
                                             "font-size: 18px; }"));
        connect(button, &QToolButton::clicked, this, &TableViewCell::accessoryButtonTapped);
        m_accessoryMark = button;
    } else if (type != Accessory::None) {
        m_accessoryMark = new AccessoryMark(type, this);
    }
    if (m_accessoryMark)
        m_accessoryMark->setVisible(!m_accessoryView);
    layoutSubviews();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    if (m_accessoryView == view)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    if (m_accessoryMark)
        m_accessoryMark->setVisible(!view);
    layoutSubviews();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    if (m_fade) {
        const Animator::Id id = m_fade;
        m_fade = 0;
        Animator::cancel(id);
    }
    m_selected = selected;
    if (!animated || m_selectionStyle == SelectionStyle::None) {
        m_highlight = selected ? 1 : 0;
        update();
        return;
    }
    const qreal from = m_highlight;
    const qreal to = selected ? 1 : 0;
    QPointer<TableViewCell> self(this);
    m_fade = Animator::animate(
        this, AnimationOptions{300, 0, AnimationCurve::EaseInOut},
        [this, from, to](qreal t) {
            m_highlight = from + (to - from) * t;
            update();
        },
        [self](bool) {
            if (self)
                self->m_fade = 0;
        });
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::prepareForReuse()
{
    setSelected(false);
}

void TableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    int right = w;
    QWidget *accessory = m_accessoryView ? m_accessoryView : m_accessoryMark;
    if (accessory) {
        QSize s = accessory->size();
        if (m_accessoryView && s.isEmpty())
            s = accessory->sizeHint();
        if (qobject_cast<QToolButton *>(accessory))
            s = QSize(30, 30);
        accessory->setGeometry(w - 15 - s.width(), (h - s.height()) / 2, s.width(), s.height());
        right = w - 15 - s.width() - 5;
    }
    m_contentView->setGeometry(0, 0, right, h);
    int x = 15;
    if (m_image && (m_image->pixmap().isNull() == false || !m_image->text().isEmpty())) {
        const QSize s = m_image->pixmap().isNull() ? QSize(30, 30)
                                                    : m_image->pixmap().deviceIndependentSize()
                                                          .toSize()
                                                          .boundedTo(QSize(h, h));
        m_image->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
        x += s.width() + 15;
    }
    const int cw = qMax(0, right - x - (accessory ? 0 : 15));
    switch (m_style) {
    case Style::Default:
        if (m_text)
            m_text->setGeometry(x, 0, cw, h);
        if (m_detail)
            m_detail->hide();
        break;
    case Style::Value1:
    case Style::Value2:
        if (m_text)
            m_text->setGeometry(x, 0, cw / 2, h);
        if (m_detail)
            m_detail->setGeometry(x + cw / 2, 0, cw - cw / 2, h);
        break;
    case Style::Subtitle:
        if (m_text)
            m_text->setGeometry(x, h / 2 - 20, cw, 22);
        if (m_detail)
            m_detail->setGeometry(x, h / 2 + 2, cw, 18);
        break;
    }
}

void TableViewCell::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor bg = m_background;
    if (m_selectionStyle != SelectionStyle::None && m_highlight > 0) {
        const qreal t = m_highlight;
        bg = QColor::fromRgbF(bg.redF() + (kSelected.redF() - bg.redF()) * t,
                              bg.greenF() + (kSelected.greenF() - bg.greenF()) * t,
                              bg.blueF() + (kSelected.blueF() - bg.blueF()) * t);
    }
    p.fillRect(rect(), bg);
    if (m_separator) {
        p.setPen(kSeparator);
        p.drawLine(m_separatorInset, height() - 1, width(), height() - 1);
    }
}

// ---- block adapters ----

int TableViewDataSourceBlocks::numberOfSections(TableView *t)
{
    return numberOfSectionsInTableViewBlock ? numberOfSectionsInTableViewBlock(t) : 1;
}
QStringList TableViewDataSourceBlocks::sectionIndexTitles(TableView *t)
{
    return sectionIndexTitlesForTableViewBlock ? sectionIndexTitlesForTableViewBlock(t)
                                               : QStringList();
}
bool TableViewDataSourceBlocks::canEditRow(TableView *t, const IndexPath &p)
{
    return canEditRowAtIndexPathBlock ? canEditRowAtIndexPathBlock(t, p) : false;
}
bool TableViewDataSourceBlocks::canMoveRow(TableView *t, const IndexPath &p)
{
    return canMoveRowAtIndexPathBlock ? canMoveRowAtIndexPathBlock(t, p) : false;
}
TableViewCell *TableViewDataSourceBlocks::cellForRow(TableView *t, const IndexPath &p)
{
    return cellForRowAtIndexPathBlock ? cellForRowAtIndexPathBlock(t, p) : nullptr;
}
void TableViewDataSourceBlocks::commitEditingStyle(TableView *t, TableEditingStyle s,
                                                   const IndexPath &p)
{
    if (commitEditingStyleBlock)
        commitEditingStyleBlock(t, s, p);
}
void TableViewDataSourceBlocks::moveRow(TableView *t, const IndexPath &from, const IndexPath &to)
{
    if (moveRowAtIndexPathBlock)
        moveRowAtIndexPathBlock(t, from, to);
}
int TableViewDataSourceBlocks::numberOfRows(TableView *t, int section)
{
    return numberOfRowsInSectionBlock ? numberOfRowsInSectionBlock(t, section) : 0;
}
int TableViewDataSourceBlocks::sectionForSectionIndexTitle(TableView *t, const QString &title,
                                                           int index)
{
    return sectionForSectionIndexTitleBlock ? sectionForSectionIndexTitleBlock(t, title, index)
                                            : index;
}
QString TableViewDataSourceBlocks::titleForFooter(TableView *t, int section)
{
    return titleForFooterInSectionBlock ? titleForFooterInSectionBlock(t, section) : QString();
}
QString TableViewDataSourceBlocks::titleForHeader(TableView *t, int section)
{
    return titleForHeaderInSectionBlock ? titleForHeaderInSectionBlock(t, section) : QString();
}

void TableViewDelegateBlocks::accessoryButtonTapped(TableView *t, const IndexPath &p)
{
    if (accessoryButtonTappedForRowWithIndexPathBlock)
        accessoryButtonTappedForRowWithIndexPathBlock(t, p);
}
void TableViewDelegateBlocks::didDeselectRow(TableView *t, const IndexPath &p)
{
    if (didDeselectRowAtIndexPathBlock)
        didDeselectRowAtIndexPathBlock(t, p);
}
void TableViewDelegateBlocks::didEndEditingRow(TableView *t, const IndexPath &p)
{
    if (didEndEditingRowAtIndexPathBlock)
        didEndEditingRowAtIndexPathBlock(t, p);
}
void TableViewDelegateBlocks::didSelectRow(TableView *t, const IndexPath &p)
{
    if (didSelectRowAtIndexPathBlock)
        didSelectRowAtIndexPathBlock(t, p);
}
TableEditingStyle TableViewDelegateBlocks::editingStyleForRow(TableView *t, const IndexPath &p)
{
    return editingStyleForRowAtIndexPathBlock ? editingStyleForRowAtIndexPathBlock(t, p)
                                              : TableEditingStyle::Delete;
}
qreal TableViewDelegateBlocks::heightForFooter(TableView *t, int s)
{
    return heightForFooterInSectionBlock ? heightForFooterInSectionBlock(t, s) : -1;
}
qreal TableViewDelegateBlocks::heightForHeader(TableView *t, int s)
{
    return heightForHeaderInSectionBlock ? heightForHeaderInSectionBlock(t, s) : -1;
}
qreal TableViewDelegateBlocks::heightForRow(TableView *t, const IndexPath &p)
{
    return heightForRowAtIndexPathBlock ? heightForRowAtIndexPathBlock(t, p) : -1;
}
bool TableViewDelegateBlocks::shouldIndentWhileEditingRow(TableView *t, const IndexPath &p)
{
    return shouldIndentWhileEditingRowAtIndexPathBlock
               ? shouldIndentWhileEditingRowAtIndexPathBlock(t, p)
               : true;
}
IndexPath TableViewDelegateBlocks::targetIndexPathForMove(TableView *t, const IndexPath &from,
                                                          const IndexPath &proposed)
{
    return targetIndexPathForMoveFromRowAtIndexPathBlock
               ? targetIndexPathForMoveFromRowAtIndexPathBlock(t, from, proposed)
               : proposed;
}
QString TableViewDelegateBlocks::titleForDeleteConfirmationButton(TableView *t,
                                                                  const IndexPath &p)
{
    return titleForDeleteConfirmationButtonForRowAtIndexPathBlock
               ? titleForDeleteConfirmationButtonForRowAtIndexPathBlock(t, p)
               : QStringLiteral("删除");
}
QWidget *TableViewDelegateBlocks::viewForFooter(TableView *t, int s)
{
    return viewForFooterInSectionBlock ? viewForFooterInSectionBlock(t, s) : nullptr;
}
QWidget *TableViewDelegateBlocks::viewForHeader(TableView *t, int s)
{
    return viewForHeaderInSectionBlock ? viewForHeaderInSectionBlock(t, s) : nullptr;
}
void TableViewDelegateBlocks::willBeginEditingRow(TableView *t, const IndexPath &p)
{
    if (willBeginEditingRowAtIndexPathBlock)
        willBeginEditingRowAtIndexPathBlock(t, p);
}
IndexPath TableViewDelegateBlocks::willDeselectRow(TableView *t, const IndexPath &p)
{
    return willDeselectRowAtIndexPathBlock ? willDeselectRowAtIndexPathBlock(t, p) : p;
}
void TableViewDelegateBlocks::willDisplayCell(TableView *t, TableViewCell *c, const IndexPath &p)
{
    if (willDisplayCellBlock)
        willDisplayCellBlock(t, c, p);
}
IndexPath TableViewDelegateBlocks::willSelectRow(TableView *t, const IndexPath &p)
{
    return willSelectRowAtIndexPathBlock ? willSelectRowAtIndexPathBlock(t, p) : p;
}

// ---- TableView ----

TableView::TableView(Style style, QWidget *parent)
    : ScrollView(parent)
    , m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
    auto *tap = new TapGestureRecognizer(this);
    tap->setCancelsTouchesInView(false);
    // Controls inside a cell (buttons, fields) keep their own touches.
    tap->shouldReceiveTouch = [](QWidget *target, QPointF) {
        return !(target->focusPolicy() & Qt::ClickFocus);
    };
    tap->addAction([this](GestureRecognizer *r) { handleTap(r->locationInView(contentView())); });
    tap->attach(this);

    // The scroll pan refuses sideways movement (the table does not scroll sideways), which
    // leaves it to this one.
    m_swipe = new PanGestureRecognizer(this);
    m_swipe->shouldBegin = [this] {
        const QPointF t = m_swipe->translation();
        if (qAbs(t.x()) <= qAbs(t.y()))
            return false;
        if (m_swipeRow.isValid())
            return true;
        const IndexPath row
            = indexPathForRowAtPoint(m_swipe->startLocation() + contentOffset());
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
    ScrollView::setDelegate(delegate);
}

TableView &TableView::useBlocksForDataSource()
{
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
    return m_dataSource == m_dataSourceBlocks.get() ? m_dataSourceBlocks.get() : nullptr;
}

TableViewDelegateBlocks *TableView::delegateBlocks() const
{
    return m_delegate == m_delegateBlocks.get() ? m_delegateBlocks.get() : nullptr;
}

// A setter reaches the adapter only while it is the table's data source or delegate.
#define ZOR_DS_SETTER(name, member, type)                                                      \
    TableView &TableView::name(type block)                                                     \
    {                                                                                          \
        if (auto *ds = dataSourceBlocks())                                                     \
            ds->member = std::move(block);                                                     \
        else                                                                                   \
            qCWarning(lcTable, #name ": the data source is not a block adapter");              \
        return *this;                                                                          \
    }
#define ZOR_DG_SETTER(name, member, type)                                                      \
    TableView &TableView::name(type block)                                                     \
    {                                                                                          \
        if (auto *dg = delegateBlocks())                                                       \
            dg->member = std::move(block);                                                     \
        else                                                                                   \
            qCWarning(lcTable, #name ": the delegate is not a block adapter");                 \
        return *this;                                                                          \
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
              accessoryButtonTappedForRowWithIndexPathBlock, PathFn)

void TableView::setTableHeaderView(QWidget *view)
{
    if (m_tableHeader && m_tableHeader != view)
        delete m_tableHeader;
    m_tableHeader = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    reloadData();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_tableFooter && m_tableFooter != view)
        delete m_tableFooter;
    m_tableFooter = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    reloadData();
}

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[section].rowTops.size()) - 1;
}

qreal TableView::defaultHeaderHeight(int section, bool hasTitle) const
{
    if (m_headerHeight >= 0)
        return m_headerHeight;
    if (m_style == Style::Grouped)
        return section == 0 ? 35 : (hasTitle ? 38 : 18);
    return hasTitle ? 22 : 0;
}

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
    m_sections.clear();
    qreal y = m_tableHeader ? m_tableHeader->height() : 0;
    if (m_tableHeader)
        m_tableHeader->setGeometry(0, 0, width(), m_tableHeader->height());
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections(this)) : 0;
    m_sections.resize(sections);
    for (int s = 0; s < sections; ++s) {
        Section &sec = m_sections[s];
        sec.top = y;
        sec.headerTitle = m_dataSource->titleForHeader(this, s);
        sec.footerTitle = m_dataSource->titleForFooter(this, s);
        qreal hh = m_delegate ? m_delegate->heightForHeader(this, s) : -1;
        sec.headerHeight = hh >= 0 ? hh : defaultHeaderHeight(s, !sec.headerTitle.isEmpty());
        qreal fh = m_delegate ? m_delegate->heightForFooter(this, s) : -1;
        sec.footerHeight = fh >= 0 ? fh : defaultFooterHeight(s, !sec.footerTitle.isEmpty());
        y += sec.headerHeight;
        const int rows = qMax(0, m_dataSource->numberOfRows(this, s));
        sec.rowTops.resize(rows + 1);
        for (int r = 0; r < rows; ++r) {
            sec.rowTops[r] = y;
            const qreal h = m_delegate ? m_delegate->heightForRow(this, {s, r}) : -1;
            y += h >= 0 ? h : m_rowHeight;
        }
        sec.rowTops[rows] = y;
        y += sec.footerHeight;
    }
    if (m_tableFooter) {
        m_tableFooter->setGeometry(0, qRound(y), width(), m_tableFooter->height());
        y += m_tableFooter->height();
    }
    setContentSize(QSizeF(width(), y));
}

void TableView::enqueue(TableViewCell *cell)
{
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_pool[cell->reuseIdentifier()].append(cell);
}

void TableView::reloadData()
{
    if (m_inLayout)
        return;
    for (TableViewCell *cell : std::as_const(m_visible))
        enqueue(cell);
    m_visible.clear();
    qDeleteAll(m_headerViews);
    m_headerViews.clear();
    qDeleteAll(m_footerViews);
    m_footerViews.clear();
    m_inLayout = true;
    computeLayout();
    m_inLayout = false;
    if (m_selected.isValid() && m_selected.row >= numberOfRows(m_selected.section))
        m_selected = {};
    layoutVisible();
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths)
{
    for (const IndexPath &p : indexPaths) {
        if (TableViewCell *cell = m_visible.take(p))
            enqueue(cell);
    }
    layoutVisible();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> factory)
{
    m_factories.insert(identifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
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
    if (m_delegate)
        view = header ? m_delegate->viewForHeader(this, section)
                      : m_delegate->viewForFooter(this, section);
    if (!view) {
        const QString title = header ? m_sections[section].headerTitle
                                     : m_sections[section].footerTitle;
        if (title.isEmpty())
            return nullptr;
        auto *label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setText(title);
        label->setIndent(15);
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
    if (m_inLayout || !m_dataSource)
        return;
    m_inLayout = true;
    const qreal y0 = contentOffset().y();
    const qreal y1 = y0 + height();
    const int w = width();
    QHash<IndexPath, TableViewCell *> keep;
    QList<QPair<IndexPath, QRectF>> wanted;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section &sec = m_sections[s];
        const qreal end = sec.rowTops.back() + sec.footerHeight;
        const bool sectionVisible = end > y0 && sec.top < y1;
        auto placeSectionView = [&](QHash<int, QWidget *> &views, bool header, qreal top,
                                    qreal h) {
            // Plain tables keep a section's header at the top while its rows scroll under it,
            // until the section's end pushes it away.
            const bool sticky = header && m_style == Style::Plain;
            if (sticky)
                top = qMax(top, qMin(y0, end - h));
            const bool visible = sectionVisible && h > 0 && top + h > y0 && top < y1;
            QWidget *v = views.value(s);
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
                if (sticky)
                    v->raise();
            }
        };
        placeSectionView(m_headerViews, true, sec.top, sec.headerHeight);
        placeSectionView(m_footerViews, false, sec.rowTops.back(), sec.footerHeight);
        if (!sectionVisible)
            continue;
        const int rows = int(sec.rowTops.size()) - 1;
        // First row whose bottom lies below the top edge.
        auto first = std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), y0);
        for (int r = int(first - sec.rowTops.begin()) - 1; r < rows; ++r) {
            const qreal top = sec.rowTops[r];
            if (top >= y1)
                break;
            wanted.append({{s, r}, QRectF(0, top, w, sec.rowTops[r + 1] - top)});
        }
    }
    // Cells that left the screen go to the pool first, so the new rows can reuse them.
    QSet<IndexPath> wantedSet;
    for (const auto &pair : wanted)
        wantedSet.insert(pair.first);
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!wantedSet.contains(it.key())) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto &pair : wanted) {
        const IndexPath &p = pair.first;
        TableViewCell *cell = m_visible.value(p);
        const bool fresh = !cell;
        if (!cell) {
            cell = m_dataSource->cellForRow(this, p);
            if (!cell)
                cell = new TableViewCell;
            if (cell->parentWidget() != contentView()) {
                ++m_createdCells;
                cell->setParent(contentView());
            }
            cell->setSelected(p == m_selected);
            m_visible.insert(p, cell);
        }
        cell->setSeparatorVisible(m_separators);
        cell->setGeometry(pair.second.toRect().translated(p == m_swipeRow ? qRound(m_swipeOffset)
                                                                          : 0,
                                                          0));
        if (fresh) {
            if (m_delegate)
                m_delegate->willDisplayCell(this, cell, p);
            cell->show();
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
    if (m_swipeRow.isValid() && isDragging())
        hideDeleteButton(true);
    layoutVisible();
}

void TableView::resizeEvent(QResizeEvent *event)
{
    const bool widthChanged = event->oldSize().width() != event->size().width();
    ScrollView::resizeEvent(event);
    if (widthChanged)
        reloadData();
    else
        layoutVisible();
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const
{
    return m_visible.value(indexPath);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    const auto paths = indexPathsForVisibleRows();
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
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return {};
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section &sec = m_sections[s];
        if (point.y() < sec.rowTops.front() || point.y() >= sec.rowTops.back())
            continue;
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), point.y());
        return {s, int(it - sec.rowTops.begin()) - 1};
    }
    return {};
}

QRectF TableView::rectForRow(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size())
        || indexPath.row < 0 || indexPath.row >= numberOfRows(indexPath.section))
        return {};
    const Section &sec = m_sections[indexPath.section];
    const qreal top = sec.rowTops[indexPath.row];
    return QRectF(0, top, width(), sec.rowTops[indexPath.row + 1] - top);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    return QRectF(0, m_sections[section].top, width(), m_sections[section].headerHeight);
}

void TableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRow(indexPath);
    if (r.isNull())
        return;
    qreal y = contentOffset().y();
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
    y = qBound(minimumOffset().y(), y, maximumOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRow(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (m_selected.isValid() && m_selected != indexPath) {
        if (TableViewCell *old = cellForRow(m_selected))
            old->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(true, animated);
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
    if (!m_allowsSelection || !indexPath.isValid()
        || indexPath.row >= numberOfRows(indexPath.section))
        return;
    IndexPath target = indexPath;
    if (m_delegate)
        target = m_delegate->willSelectRow(this, indexPath);
    if (!target.isValid())
        return;
    if (m_selected.isValid() && m_selected != target) {
        IndexPath old = m_selected;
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
    if (!m_dataSource || !m_dataSource->canEditRow(this, indexPath))
        return false;
    if (m_delegate
        && m_delegate->editingStyleForRow(this, indexPath) != TableEditingStyle::Delete)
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
    auto *self = const_cast<TableView *>(this);
    if (!m_dataSource->canEditRow(self, indexPath))
        return false;
    return !m_delegate
           || m_delegate->editingStyleForRow(self, indexPath) == TableEditingStyle::Delete;
}

QPushButton *TableView::deleteConfirmationButton() const
{
    return m_deleteButton;
}

void TableView::setSwipeOffset(qreal offset)
{
    m_swipeOffset = offset;
    const QRectF r = rectForRow(m_swipeRow);
    if (r.isNull())
        return;
    if (TableViewCell *cell = cellForRow(m_swipeRow))
        cell->setGeometry(r.toRect().translated(qRound(offset), 0));
    if (m_deleteButton)
        m_deleteButton->setGeometry(width() - DeleteButtonWidth, qRound(r.top()),
                                    DeleteButtonWidth, qRound(r.height()));
}

void TableView::animateSwipeOffset(qreal to, std::function<void()> done)
{
    Animator::cancel(m_swipeAnimation);
    const qreal from = m_swipeOffset;
    m_swipeAnimation = Animator::animate(
        this, {200, 0, AnimationCurve::EaseOut},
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
        if (TableViewCell *cell = cellForRow(indexPath))
            button->stackUnder(cell);
        button->show();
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
    if (!m_swipeRow.isValid())
        return;
    Animator::cancel(m_swipeAnimation);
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
            cell, {200, 0, AnimationCurve::EaseOut},
            [cell, home, from](qreal t) {
                if (cell && cell->y() == home.y())
                    cell->move(home.x() + qRound(from * (1 - t)), home.y());
            },
            [finish](bool) { finish(); });
    } else {
        if (cell && cell->y() == home.y())
            cell->move(home.topLeft());
        finish();
    }
    if (m_delegate)
        m_delegate->didEndEditingRow(this, row);
}

void TableView::onSwipe()
{
    switch (m_swipe->state()) {
    case GestureRecognizer::Began: {
        const IndexPath row = m_swipeRow.isValid()
                                  ? m_swipeRow
                                  : indexPathForRowAtPoint(m_swipe->startLocation()
                                                           + contentOffset());
        if (row != m_swipeRow) {
            revealDeleteButton(row, false);
            setSwipeOffset(0);
        }
        Animator::cancel(m_swipeAnimation);
        m_swipeStart = m_swipeOffset;
        break;
    }
    case GestureRecognizer::Changed:
        if (m_swipeRow.isValid())
            setSwipeOffset(qBound<qreal>(-DeleteButtonWidth * 1.5,
                                         m_swipeStart + m_swipe->translation().x(), 0));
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
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        oldFrames.insert(it.key(), it.value()->geometry());
    // Dropped rows leave a picture of themselves that fades away.
    if (!inserted) {
        for (const IndexPath &p : changed) {
            TableViewCell *cell = m_visible.value(p);
            if (!cell)
                continue;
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
    reloadData();

    QHash<int, QList<int>> bySection;
    for (const IndexPath &p : changed)
        bySection[p.section].append(p.row);
    for (auto &rows : bySection)
        std::sort(rows.begin(), rows.end());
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
        if (inserted && bySection.value(it.key().section).contains(it.key().row)) {
            ViewProps::setAlpha(cell, 0);
            ViewAnimation({250}).alpha(cell, 1).start();
            continue;
        }
        const QRect from = oldFrames.value(oldPathOf(it.key()));
        if (from.isNull() || from == target)
            continue;
        cell->setGeometry(from);
        ViewAnimation({250}).frame(cell, target).start();
    }
}
