/*
 * Builds a drop-down menu box. Its frame comes from the anchor point, the title count and the
 * widest title; a table fed by this object fills the body, and the box paints itself with an
 * upward arrow whose tip sits on the point. show() makes a full-window veil button, moves the box
 * onto it and animates it from scale 0.1 up to 1.05 about the tip. dismiss() shrinks and fades the
 * box, then deletes the veil, which takes the box with it as its child. A tap on the veil or the
 * choice of a row dismisses it.
 */
#include "popoverview.h"

#include "homewidgetslog.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/table/tableviewcell.h"
#include "platform/ui/viewhelpers.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kBox(245, 245, 245);
// Nearly black at 10% opacity, so the screens behind stay visible.
const QColor kVeil = QColor::fromRgbF(0.032f, 0.004f, 0.005f, 0.1f);
// Gap between the box's edge and the table on each side.
constexpr int kTableInset = 2;
constexpr qreal kCornerRadius = 5;

// The window without the status bar.
QRect applicationFrame()
{
    return QRect(0,
                 NavigationBar::StatusHeight,
                 Application::ScreenWidth,
                 Application::ScreenHeight - NavigationBar::StatusHeight);
}

// The full-window catcher behind the box: a plain button that paints its colour.
class Catcher final : public QAbstractButton
{
public:
    explicit Catcher(QWidget *parent)
        : QAbstractButton(parent)
    {}
    // Filled over the whole button; it stays transparent until show() sets the veil colour.
    QColor color = Qt::transparent;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color); }
};
} // namespace

PopoverView::PopoverView(const QPoint &showPoint,
                         const QStringList &titles,
                         const QStringList &images,
                         QWidget *parent)
    : QWidget(parent)
    , m_borderColor(200, 199, 204)
    , m_titleArray(titles)
    , m_imageArray(images)
    , m_showPoint(showPoint)
{
    qCDebug(lcHomeWidgets) << "pop-over titles" << titles << "images" << images;
    // The frame depends only on the constructor's arguments; the table is made right away so it is
    // sized and loaded before show().
    setGeometry(getViewFrame());
    tableView();
}

PopoverView::~PopoverView() = default;

void PopoverView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

bool PopoverView::hasImages() const
{
    // Pictures are used only when there is exactly one per title; e.g. 3 titles with 2 picture
    // names show none.
    return m_imageArray.size() == m_titleArray.size() && !m_imageArray.isEmpty();
}

TableView *PopoverView::tableView()
{
    if (!m_tableView) {
        m_tableView = new TableView(TableView::Style::Plain, this);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        m_tableView->setBackgroundColor(Qt::transparent);
        m_tableView->setRowHeight(RowHeight);
        // Sizes the table to the box now, because the box's geometry was set before the table
        // existed.
        resizeEvent(nullptr);
        m_tableView->reloadData();
    }
    return m_tableView;
}

QRect PopoverView::getViewFrame() const
{
    const QRect screen = applicationFrame();
    // e.g. 4 titles: 4×44 + 2 + 10 = 188 points tall, unless the room below the point minus
    // BottomRoom is smaller.
    int height = int(m_titleArray.size()) * RowHeight + kTableInset + ArrowHeight;
    // Too near the bottom leaves no room at all rather than a negative height.
    height = qMax(0, qMin(height, screen.height() - m_showPoint.y() - BottomRoom));

    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &title : m_titleArray) {
        // Each title is measured wrapped at 320 points, and the widest result sets the box's text
        // width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, 320, 100), Qt::TextWordWrap, title);
        width = qMax(width, needed.width());
    }
    // Room for the picture column, or for the text's margins alone.
    width += hasImages() ? 45 + 40 : 10 + 40;

    // The box starts a third of its width left of the point and is then held 5 from each edge;
    // e.g. point x 300, width 150, screen 320: 250, then 320 - 150 - 5 = 165.
    int x = m_showPoint.x() - width / 3;
    if (x < ScreenMargin)
        x = ScreenMargin;
    if (x + width > screen.width() - ScreenMargin)
        x = screen.width() - width - ScreenMargin;
    return QRect(x, m_showPoint.y(), width, height);
}

QPointF PopoverView::tip() const
{
    // The veil covers the window, so pos() is in window coordinates and this gives the point
    // relative to the box.
    return QPointF(m_showPoint - pos());
}

void PopoverView::setScale(qreal scale)
{
    // Scaled about the arrow's tip, which stays on the point.
    m_scale = scale;
    const QRectF frame = getViewFrame();
    const QPointF anchor = m_showPoint;
    // e.g. at scale 0.5 a frame corner 100 left of the point lands 50 left of it, while the tip
    // stays put.
    const QPointF topLeft = anchor + (frame.topLeft() - anchor) * scale;
    // Changing the size runs resizeEvent again, which refits the table and redoes the rounded
    // mask.
    setGeometry(QRectF(topLeft, frame.size() * scale).toRect());
}

void PopoverView::show()
{
    // A second show() while the veil exists does nothing.
    if (m_handerView)
        return;
    m_isShow = true;
    QWidget *window = Application::shared().window();
    auto *catcher = new Catcher(window);
    catcher->setObjectName(QStringLiteral("popoverVeil"));
    catcher->setGeometry(window->rect());
    connect(catcher, &QAbstractButton::clicked, this, [this] { dismiss(); });
    m_handerView = catcher;
    // Once the box is the veil's child, deleting the veil deletes the box as well.
    setParent(catcher);
    catcher->color = kVeil;
    catcher->show();
    // Over the screens, beneath an open alert or sheet, which keeps the taps.
    ModalStack::raise(catcher);

    // Starts at a tenth of its size and invisible, so the animation below grows it out of the tip.
    setScale(0.1);
    ViewProps::setAlpha(this, 0);
    QWidget::show();
    // It stays a little larger than its frame once grown, as the menu always has.
    m_showAnimation = ViewAnimation({200, 0, AnimationCurve::EaseInOut})
                          .value(this, 0.1, 1.05, [this](qreal s) { setScale(s); })
                          .alpha(this, 1)
                          .start();
}

void PopoverView::dismiss(bool animated)
{
    if (!m_handerView)
        return;
    m_isShow = false;
    // Stops a grow still under way so that it and the shrink don't both drive setScale.
    Animator::cancel(m_showAnimation);
    // If the veil is deleted elsewhere before the shrink ends, the guarded pointer turns the
    // completion into a no-op.
    QPointer<QAbstractButton> catcher = m_handerView;
    if (!animated) {
        catcher->hide();
        // Deferred deletion, since dismiss() can run inside the veil's own clicked signal.
        catcher->deleteLater();
        return;
    }
    // Shrinks from the current scale, so a dismiss during the grow starts from wherever the grow
    // reached.
    ViewAnimation({300, 0, AnimationCurve::EaseInOut})
        .value(this, m_scale, 0.1, [this](qreal s) { setScale(s); })
        .alpha(this, 0)
        .start([catcher](bool) {
            if (catcher) {
                catcher->hide();
                catcher->deleteLater();
            }
        });
}

int PopoverView::numberOfRows(TableView *, int)
{
    return int(m_titleArray.size());
}

TableViewCell *PopoverView::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("cell");
    TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Default, identifier);
    cell->setBackgroundColor(kBox);
    if (hasImages())
        cell->imageView()->setPixmap(ImageUtil::pixmapNamed(m_imageArray.at(indexPath.row)));
    QFont font = cell->textLabel()->font();
    font.setPixelSize(16);
    cell->textLabel()->setFont(font);
    cell->textLabel()->setText(m_titleArray.at(indexPath.row));
    cell->setSeparatorInset(0);
    return cell;
}

qreal PopoverView::heightForRow(TableView *, const IndexPath &)
{
    return RowHeight;
}

void PopoverView::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, false);
    // The callback may itself dismiss or delete the menu; the guard skips the dismiss below if the
    // box is already gone.
    QPointer<PopoverView> self(this);
    if (m_selectRowAtIndex)
        m_selectRowAtIndex(indexPath.row);
    if (self)
        dismiss(true);
}

void PopoverView::resizeEvent(QResizeEvent *)
{
    if (m_tableView) {
        // The table sits below the arrow band, inset 2 on each side; e.g. a 150×188 box gives a
        // 146×174 table at (2, 12).
        m_tableView->setGeometry(kTableInset,
                                 ArrowHeight + kTableInset,
                                 qMax(0, width() - 2 * kTableInset),
                                 qMax(0, height() - ArrowHeight - 2 * kTableInset));
    }
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // The widget is clipped to the rounded rectangle, so its corners neither paint nor take taps.
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void PopoverView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body starts ArrowHeight down, leaving the band above for the arrow.
    const QRectF body(0, ArrowHeight, width(), height() - ArrowHeight);
    const QPointF at = tip();
    const qreal top = body.top();
    QPainterPath path(body.topLeft());
    // The top edge runs to 10 left of the tip, curves up to the tip and back down to 10 right of
    // it.
    path.lineTo(at.x() - 10, top);
    path.cubicTo(QPointF(at.x() - 4, top), at, at);
    path.cubicTo(at, QPointF(at.x() + 4, top), QPointF(at.x() + 10, top));
    path.lineTo(body.topRight());
    path.lineTo(body.bottomRight());
    path.lineTo(body.bottomLeft());
    path.closeSubpath();
    painter.fillPath(path, kBox);
    painter.setPen(QPen(m_borderColor, 1));
    painter.drawPath(path);
}

void PopoverView::mousePressEvent(QMouseEvent *event)
{
    // A touch on the box is not a touch on the veil behind it.
    event->accept();
}

void PopoverView::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted like the press, so a release on the box doesn't reach the veil behind it.
    event->accept();
}
