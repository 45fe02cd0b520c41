/*
 * Shows one navigation item in a bar: its left and right buttons, an optional back arrow, and a
 * title label or custom title view, all placed in the band below the status strip. setItem stores
 * the item and connects its changed signal to rebuild. rebuild throws away the previous item
 * widgets, creates new ones through makeItemWidget and then calls relayout, which also runs on
 * every resize. The back arrow takes its tint lazily, the first time it is shown after a tint
 * change. The default background is shared by all bars, made on the first request and kept until a
 * new maker is set.
 */
#include "platform/ui/navigationbar.h"

#include "platform/system/application.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <qdrawutil.h>

#include <optional>

namespace {

// Left-pointing chevron on a transparent 24 × 24 pixmap, drawn with a 3-point stroke with round
// caps and joins.
QIcon backArrowIcon(const QColor &color)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(15, 3), QPointF(6, 12), QPointF(15, 21)}));
    return QIcon(pm);
}

// Button text uses the tint; pressed and disabled text uses the same RGB at alpha 110 of 255. Both
// colours are written as #AARRGGBB so that the alpha reaches the style sheet.
QString buttonStyle(const QColor &tint)
{
    return QStringLiteral("QToolButton { color: %1; border: none; background: transparent; "
                          "font-size: 16px; } QToolButton:pressed { color: %2; } "
                          "QToolButton:disabled { color: %2; }")
        .arg(tint.name(QColor::HexArgb),
             QColor(tint.red(), tint.green(), tint.blue(), 110).name(QColor::HexArgb));
}

// The size a bar item's view is given: its hint, at least 30 × 30, within the bounds the view
// sets itself (a view of fixed size keeps it, and so stays centred on the bar).
QSize itemSize(const QWidget *view)
{
    // Example: a 20 × 40 hint with no bounds gives 30 × 40. A view fixed at 24 × 24 is raised to
    // 30 × 30 and then bounded back to 24 × 24 by its own maximum.
    return view->sizeHint()
        .expandedTo(QSize(30, 30))
        .expandedTo(view->minimumSize())
        .boundedTo(view->maximumSize());
}

// `make` builds the shared picture; `made` stays empty until it is first asked for, then caches
// the result, even an empty one.
struct DefaultBackground
{
    std::function<QPixmap()> make;
    std::optional<QPixmap> made;
};

DefaultBackground &defaultBarBackground()
{
    // Function-local static, so it is built on the first call.
    static DefaultBackground background;
    return background;
}

} // namespace

void NavigationBar::setDefaultBackgroundImage(std::function<QPixmap()> image)
{
    // Replacing the maker also drops any picture already made, so the next request calls the new
    // maker.
    defaultBarBackground() = {std::move(image), std::nullopt};
}

QPixmap NavigationBar::defaultBackgroundImage()
{
    DefaultBackground &background = defaultBarBackground();
    if (!background.made)
        background.made = background.make ? background.make() : QPixmap();
    return *background.made;
}

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    // The full bar height includes the status strip; relayout uses only the part below it.
    resize(Application::ScreenWidth, Height);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("navigationBack"));
    m_back->setIconSize(QSize(22, 22));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backPressed);
    // Runs rebuild once with no item, which clears the title and hides the back arrow.
    setTintColor(m_tint);
    setTitleColor(m_titleColor);
}

void NavigationBar::setBackgroundImage(const QPixmap &image)
{
    m_background = image;
    update();
}

QPixmap NavigationBar::backgroundImage() const
{
    // Uses this bar's own picture if it has one, otherwise the shared default.
    return m_background ? *m_background : defaultBackgroundImage();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    // The back button takes the tint when it shows: a root screen's bar never shows it.
    m_backTinted = false;
    // rebuild makes new item buttons, so they pick up the new tint's style sheet.
    rebuild();
}

void NavigationBar::tintBackButton()
{
    // Icon and style are rebuilt once per tint, not on every rebuild.
    if (m_backTinted)
        return;
    m_backTinted = true;
    m_back->setIcon(backArrowIcon(m_tint));
    m_back->setStyleSheet(buttonStyle(m_tint));
}

void NavigationBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    // Bold 17 px in the title colour on the bar's own background.
    QFont font = m_titleLabel->font();
    font.setPixelSize(17);
    font.setBold(true);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_titleLabel->setPalette(palette);
}

void NavigationBar::setItem(NavigationItem *item, bool showBack)
{
    if (m_itemConnection)
        disconnect(m_itemConnection);
    // The title view of the screen left behind goes with it (it stays its item's).
    if (m_item && m_item != item && m_item->titleView())
        m_item->titleView()->hide();
    m_item = item;
    m_showBack = showBack;
    if (item)
        m_itemConnection = connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QWidget *NavigationBar::backButton() const
{
    return m_back;
}

QWidget *NavigationBar::widgetForItem(BarButtonItem *item) const
{
    // A fixed space, or an item that is not shown, gives null.
    for (const auto &pair : m_left + m_right) {
        if (pair.first == item)
            return pair.second;
    }
    return nullptr;
}

QWidget *NavigationBar::makeItemWidget(BarButtonItem *item)
{
    if (item->isFixedSpace())
        return nullptr;
    if (QWidget *custom = item->customView()) {
        // The custom view is reused as it is, reparented to the bar; rebuild hides it instead of
        // deleting it.
        custom->setParent(this);
        return custom;
    }
    auto *button = new QToolButton(this);
    button->setStyleSheet(buttonStyle(m_tint));
    button->setEnabled(item->isEnabled());
    if (!item->image().isNull()) {
        button->setIcon(item->image());
        // The bar's pictures are drawn at their own 22 points, as the back arrow. A larger
        // icon size would stretch them, at a pixel ratio above 1 only.
        button->setIconSize(QSize(22, 22));
    } else {
        button->setText(item->title());
        button->setFont(item->titleFont(button->font()));
    }
    connect(button, &QToolButton::clicked, item, &BarButtonItem::trigger);
    // The button is the connection's context, so deleting the button in rebuild also ends this
    // connection.
    connect(item, &BarButtonItem::changed, button, [button, item] {
        button->setEnabled(item->isEnabled());
        if (item->image().isNull())
            button->setText(item->title());
    });
    return button;
}

void NavigationBar::rebuild()
{
    // Views that are still their item's custom view are only hidden; the buttons made here are
    // deleted.
    for (const auto &pair : m_left + m_right) {
        if (!pair.second)
            continue;
        if (pair.first && pair.first->customView() == pair.second)
            pair.second->hide();
        else
            delete pair.second;
    }
    m_left.clear();
    m_right.clear();
    NavigationItem *item = m_item;
    const bool hasLeft = item && item->leftBarButtonItem();
    // The arrow appears only below the root, when the item does not hide it and has no left item
    // of its own.
    const bool back = m_showBack && item && !item->hidesBackButton() && !hasLeft;
    if (back)
        tintBackButton();
    m_back->setVisible(back);
    if (item) {
        for (BarButtonItem *b : item->leftBarButtonItems())
            m_left.append({b, makeItemWidget(b)});
        for (BarButtonItem *b : item->rightBarButtonItems())
            m_right.append({b, makeItemWidget(b)});
        if (QWidget *tv = item->titleView()) {
            tv->setParent(this);
            tv->show();
        }
        // The label and the title view are never both shown.
        m_titleLabel->setVisible(!item->titleView());
    } else {
        m_titleLabel->clear();
    }
    for (const auto &pair : m_left + m_right) {
        // The widgets are shown explicitly, because children added to a visible parent stay hidden
        // otherwise.
        if (pair.second)
            pair.second->show();
    }
    relayout();
}

void NavigationBar::relayout()
{
    // With Height 64 and StatusHeight 20, the items and the title get a 44-point band starting at
    // y 20.
    const int barTop = StatusHeight;
    const int barHeight = height() - StatusHeight;
    m_back->setGeometry(4, barTop, 36, barHeight);
    // The back button is always placed, but it counts toward the left edge only while it is
    // visible.
    int leftEdge = m_back->isVisible() ? 40 : 0;
    // Left items are placed from the side margin rightward; leftEdge ends at the right end of the
    // last one.
    qreal x = SideMargin;
    for (const auto &pair : std::as_const(m_left)) {
        if (pair.first->isFixedSpace()) {
            x += pair.first->width();
            continue;
        }
        if (!pair.second)
            continue;
        const QSize hint = itemSize(pair.second);
        // Each item is centred vertically, and its height is capped at the band height.
        const int h = qMin(hint.height(), barHeight);
        pair.second->setGeometry(qRound(x), barTop + (barHeight - h) / 2, hint.width(), h);
        x += hint.width();
        leftEdge = qMax(leftEdge, qRound(x));
    }
    // Right items are placed from the right margin leftward; rightEdge ends at the left edge of
    // the leftmost one.
    qreal r = width() - SideMargin;
    int rightEdge = width();
    for (const auto &pair : std::as_const(m_right)) {
        if (pair.first->isFixedSpace()) {
            r -= pair.first->width();
            continue;
        }
        if (!pair.second)
            continue;
        const QSize hint = itemSize(pair.second);
        const int h = qMin(hint.height(), barHeight);
        r -= hint.width();
        pair.second->setGeometry(qRound(r), barTop + (barHeight - h) / 2, hint.width(), h);
        rightEdge = qMin(rightEdge, qRound(r));
    }
    // The title stays centred on the bar, narrowed to clear the items on both sides.
    const int side = qMax(qMax(leftEdge, width() - rightEdge), 50);
    const QRect titleRect(side, barTop, qMax(0, width() - 2 * side), barHeight);
    m_titleLabel->setGeometry(titleRect);
    // The title (set here, where its room is known): one longer than its room ends in "…"
    // rather than being cut at both ends.
    if (m_item) {
        m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(
            m_item->title(), Qt::ElideRight, titleRect.width()));
    }
    if (m_item && m_item->titleView()) {
        QWidget *tv = m_item->titleView();
        // The title view keeps its own size, or its hint if it has none, capped to the title area.
        // It is centred across the full bar width, matching the label's centre.
        QSize s = tv->size().isEmpty() ? tv->sizeHint() : tv->size();
        s = s.boundedTo(titleRect.size().expandedTo(QSize(0, 0)));
        tv->setGeometry(QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter, s, QRect(0, barTop, width(), barHeight)));
    }
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (const QPixmap background = backgroundImage(); !background.isNull())
        qDrawBorderPixmap(&p, rect(), QMargins(10, 10, 10, 10), background);
    else
        p.fillRect(rect(), m_barTint);
}

void NavigationBar::resizeEvent(QResizeEvent *)
{
    // The title is elided again for the new width.
    relayout();
}
