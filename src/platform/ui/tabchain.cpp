#include "platform/ui/tabchain.h"

#include "platform/system/environment.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/scrollview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <optional>

namespace {

bool isField(const QWidget *w)
{
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->focusProxy())
        return false;
    // A list or a box to choose from (the photo dialog's).
    if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w))
        return true;
    if (auto *line = qobject_cast<const QLineEdit *>(w)) {
        auto *field = qobject_cast<const TextField *>(w);
        return !line->isReadOnly() || (field && field->inputView());
    }
    if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    return false;
}

// The open pickers of `window`: they slide away as the keys move on, so they cover nothing.
QList<QWidget *> pickerPanels(const QWidget *window)
{
    QList<QWidget *> panels;
    for (TextField *field : window->findChildren<TextField *>()) {
        if (field->isInputPanelVisible())
            panels.append(field->inputPanel());
    }
    return panels;
}

// The scroll view whose content `view` is, when it scrolls freely (a pager shows one page).
ScrollView *scrollingFormOf(QWidget *view)
{
    auto *scroll = qobject_cast<ScrollView *>(view->parentWidget());
    return scroll && scroll->contentView() == view && scroll->isScrollEnabled()
                   && !scroll->isPagingEnabled()
               ? scroll
               : nullptr;
}

// Whether a view stacked above `w` among its siblings takes a tap at `at` (parent coordinates).
bool coveredAt(const QWidget *w, QPoint at, const QList<QWidget *> &panels)
{
    const QObjectList &siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto *above = qobject_cast<QWidget *>(siblings.at(i));
        if (!above || above->isWindow() || above->isHidden()
            || above->testAttribute(Qt::WA_TransparentForMouseEvents) || panels.contains(above))
            continue;
        const QPoint inside = at - above->pos();
        if (above->rect().contains(inside)
            && (above->mask().isEmpty() || above->mask().contains(inside)))
            return true;
    }
    return false;
}

// The offset of `scroll` that shows `r` (content coordinates) moving as little as may be,
// its bottom `hidden` points left out (a picker lies over them). The top of a field taller
// than the room shows.
QPointF offsetShowing(const ScrollView *scroll, const QRect &r, int hidden)
{
    const QPointF min = scroll->minimumOffset();
    const QPointF max = scroll->maximumOffset();
    const QSizeF room(scroll->width(), qMax(0, scroll->height() - hidden));
    const auto along = [](qreal offset, qreal from, qreal to, qreal room, qreal low, qreal high) {
        if (to > offset + room)
            offset = to - room;
        if (from < offset)
            offset = from;
        return qBound(low, offset, qMax(low, high));
    };
    const QPointF now = scroll->contentOffset();
    return {along(now.x(), r.left(), r.right() + 1, room.width(), min.x(), max.x()),
            along(now.y(), r.top(), r.bottom() + 1, room.height(), min.y(), max.y())};
}

// Where the user finds `field` in `root` once every scrolling form on the way shows it;
// nothing when the user cannot reach it: it lies beyond what holds it, or under a view that
// takes the taps meant for it (or taps pass it by). Scrolls those forms when `reveal` is set,
// each above whatever covers the window's bottom edge from `bottomCover` up.
std::optional<QRect> reachedAt(QWidget *field,
                               const QWidget *root,
                               const QList<QWidget *> &panels,
                               bool reveal,
                               int bottomCover = 0)
{
    QRect r = field->rect();
    for (QWidget *w = field; w != root;) {
        QWidget *parent = w->parentWidget();
        if (!parent || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return std::nullopt;
        const QRect inParent = r.translated(w->pos()) & parent->rect();
        if (inParent.isEmpty() || coveredAt(w, inParent.center(), panels))
            return std::nullopt;
        ScrollView *scroll = scrollingFormOf(parent);
        if (!scroll) {
            r = inParent;
            w = parent;
            continue;
        }
        int hidden = 0;
        if (bottomCover > 0) {
            const QWidget *window = scroll->window();
            const int bottom = scroll->mapTo(window, QPoint(0, scroll->height())).y();
            hidden = qMax(0, bottom - (window->height() - bottomCover));
        }
        const QPointF offset = offsetShowing(scroll, inParent, hidden);
        if (reveal && offset != scroll->contentOffset())
            scroll->setContentOffset(offset, true);
        r = inParent.translated(-offset.toPoint()) & scroll->rect();
        if (r.isEmpty())
            return std::nullopt;
        w = scroll;
    }
    return r;
}

// One or more stops, and where they lie in the view they are ordered in.
struct Unit
{
    QRect at;
    QList<QWidget *> stops;
    ScrollView *form = nullptr;
};

// The outermost scrolling form between `container` and `w`.
ScrollView *outermostForm(const QWidget *container, QWidget *w)
{
    ScrollView *outer = nullptr;
    for (QWidget *p = w->parentWidget(); p && p != container; p = p->parentWidget()) {
        if (ScrollView *scroll = scrollingFormOf(p))
            outer = scroll;
    }
    return outer;
}

// `stops` (all inside `container`) in reading order. The fields of a scrolling form keep
// together where the form lies, in the form's own order, wherever it is scrolled to.
QList<QWidget *> inReadingOrder(const QWidget *container, const QList<QWidget *> &stops)
{
    QList<Unit> units;
    for (QWidget *stop : stops) {
        ScrollView *form = outermostForm(container, stop);
        const auto same = std::find_if(
            units.begin(), units.end(), [form](const Unit &u) { return form && u.form == form; });
        if (same != units.end()) {
            same->stops.append(stop);
            continue;
        }
        QWidget *placed = form ? static_cast<QWidget *>(form) : stop;
        units.append({QRect(placed->mapTo(container, QPoint(0, 0)), placed->size()), {stop}, form});
    }
    for (Unit &unit : units) {
        if (unit.form)
            unit.stops = inReadingOrder(unit.form->contentView(), unit.stops);
    }
    // Top to bottom; one that starts above the middle of a row's first lies along that row.
    std::stable_sort(units.begin(), units.end(), [](const Unit &a, const Unit &b) {
        return a.at.top() < b.at.top();
    });
    QList<QWidget *> ordered;
    for (auto row = units.begin(); row != units.end();) {
        const int middle = row->at.center().y();
        const auto end = std::find_if(
            row, units.end(), [middle](const Unit &u) { return u.at.top() > middle; });
        std::stable_sort(
            row, end, [](const Unit &a, const Unit &b) { return a.at.left() < b.at.left(); });
        for (auto it = row; it != end; ++it)
            ordered.append(it->stops);
        row = end;
    }
    return ordered;
}

// The field the keys are in when they are in `from`: the picker field whose panel holds it.
QWidget *fieldOf(QWidget *from, const QWidget *root)
{
    for (TextField *field : root->findChildren<TextField *>()) {
        const QWidget *panel = field->inputPanel();
        if (panel && field->isInputPanelVisible() && (panel == from || panel->isAncestorOf(from)))
            return field;
    }
    return from;
}

// Takes Tab and Shift+Tab before any widget does: the widgets' own chain is the order they
// were made in, goes to hidden fields and stops in a picker's panel.
class TabKeys final : public QObject
{
public:
    TabKeys() { qApp->installEventFilter(this); }
    ~TabKeys() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const int step = TabChain::direction(static_cast<QKeyEvent *>(event));
        if (step == 0)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *window = widget->window();
        // An open modal keeps them among its own fields, never out to what lies beneath.
        QWidget *modal = ModalStack::top(window);
        TabChain::move(modal ? modal : window, widget, step > 0);
        event->accept();
        return true;
    }
};

} // namespace

namespace TabChain {

int direction(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    if (event->key() == Qt::Key_Backtab)
        return -1;
    if (event->key() == Qt::Key_Tab)
        return event->modifiers() & Qt::ShiftModifier ? -1 : 1;
    return 0;
}

QList<QWidget *> stops(QWidget *root)
{
    const QList<QWidget *> panels = pickerPanels(root->window());
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // A picker's wheels are its field's.
        const bool inPanel = std::any_of(
            panels.cbegin(), panels.cend(), [w](QWidget *panel) { return panel->isAncestorOf(w); });
        if (isField(w) && !inPanel && w->isVisible() && reachedAt(w, root, panels, false))
            found.append(w);
    }
    return inReadingOrder(root, found);
}

void move(QWidget *root, QWidget *from, bool forward)
{
    const QList<QWidget *> chain = stops(root);
    if (chain.isEmpty())
        return;
    // The keys go to the focus; one sent to the window itself starts there too.
    QWidget *focus = QApplication::focusWidget();
    QWidget *current = fieldOf(focus && root->isAncestorOf(focus) ? focus : from, root);
    const qsizetype at = chain.indexOf(current);
    QWidget *next = at < 0 ? (forward ? chain.first() : chain.last())
                           : chain.at((at + (forward ? 1 : chain.size() - 1)) % chain.size());
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    auto *field = qobject_cast<TextField *>(next);
    if (field)
        field->focusByTab(reason);
    else
        next->setFocus(reason);
    // A picker whose panel had the keys still edits: it ends as the keys move on.
    auto *left = qobject_cast<TextField *>(current);
    if (left && left != next && left->isEditing() && !left->hasFocus())
        left->resignFirstResponder();
    const int cover = field && field->isInputPanelVisible() ? field->inputPanel()->height() : 0;
    reachedAt(next, root, pickerPanels(root->window()), true, cover);
}

void watch()
{
    Environment::current().kit<TabKeys>();
}

} // namespace TabChain
