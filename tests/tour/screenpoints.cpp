/*
 * Captures a window's layout as a flat list of items: the rectangle of each visible view, and,
 * from rendering into a DrawingRecorder, where each picture and text run lands together with its
 * font size. The list goes to and from JSON and is compared with another capture, such as one
 * taken at a different scale. Comparison groups the items by kind and view path, sorts each group
 * from the top left and pairs items by their place in the group. Views must match exactly,
 * pictures and text starts within a point, text sizes within 0.01, and a text's words are ignored.
 */
#include "screenpoints.h"

#include "drawingrecorder.h"

#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace {

// Indexed by Item::Kind; both the descriptions and the group keys take the kind's name from here.
const QStringList KindNames{
    QStringLiteral("view"), QStringLiteral("picture"), QStringLiteral("text")};

QString describe(const ScreenPoints::Item &item)
{
    const QRectF r = item.rect;
    QString line = QStringLiteral("%1 at %2,%3")
                       .arg(KindNames.at(item.kind))
                       .arg(r.x(), 0, 'g', 4)
                       .arg(r.y(), 0, 'g', 4);
    if (item.kind != ScreenPoints::Item::Text)
        return line + QStringLiteral(" %1×%2").arg(r.width(), 0, 'g', 4).arg(r.height(), 0, 'g', 4);
    // Words are cut to 20 characters: they only help find the item, since the comparison ignores
    // them.
    return line + QStringLiteral(" '%1' at %2 pt").arg(item.text.left(20)).arg(item.fontSize);
}

// A text's words are data (a cache's size, a time): where it starts and its size are the
// layout's.
bool same(const ScreenPoints::Item &one, const ScreenPoints::Item &other)
{
    const QRectF a = one.rect;
    const QRectF b = other.rect;
    switch (one.kind) {
    case ScreenPoints::Item::View:
        // Exact, because view rects come from integer widget positions and sizes.
        return a == b;
    case ScreenPoints::Item::Picture:
        // Within a point each way: an x of 10.4 against 11.2 differs by 0.8 and still matches.
        return qAbs(a.x() - b.x()) < 1 && qAbs(a.y() - b.y()) < 1 && qAbs(a.width() - b.width()) < 1
               && qAbs(a.height() - b.height()) < 1;
    case ScreenPoints::Item::Text:
        // Only the start and the size count; a width would change with the words.
        return qAbs(one.fontSize - other.fontSize) < 0.01 && qAbs(a.x() - b.x()) < 1
               && qAbs(a.y() - b.y()) < 1;
    }
    return false;
}

// The items of each kind of view, from the top left.
QMap<QString, QList<ScreenPoints::Item>> grouped(const QList<ScreenPoints::Item> &items)
{
    QMap<QString, QList<ScreenPoints::Item>> groups;
    for (const ScreenPoints::Item &item : items)
        groups[KindNames.at(item.kind) + QLatin1Char(' ') + item.view].append(item);
    for (QList<ScreenPoints::Item> &group : groups) {
        // Stable, so items at the same place keep their drawing order and pair up alike in both
        // captures.
        std::stable_sort(group.begin(),
                         group.end(),
                         [](const ScreenPoints::Item &a, const ScreenPoints::Item &b) {
                             const QRectF r = a.rect;
                             const QRectF s = b.rect;
                             return std::tuple(r.y(), r.x(), r.height(), r.width())
                                    < std::tuple(s.y(), s.x(), s.height(), s.width());
                         });
    }
    return groups;
}

} // namespace

ScreenPoints ScreenPoints::of(QWidget *window)
{
    ScreenPoints points;
    // The window leads, followed by its descendants in findChildren order.
    QList<QWidget *> views{window};
    views += window->findChildren<QWidget *>();
    for (QWidget *view : std::as_const(views)) {
        if (view->isVisible())
            points.items.append({Item::View,
                                 nameOf(view),
                                 QRectF(view->mapTo(window, QPoint()), view->size()),
                                 {},
                                 0});
    }
    DrawingRecorder recorder(window->size());
    // Renders the whole window from its origin with its background and children; every drawing
    // lands in the recorder instead of on a screen.
    window->render(
        &recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    for (const DrawingRecorder::Drawn &drawn : recorder.drawn()) {
        const Item::Kind kind
            = drawn.kind == DrawingRecorder::Drawn::Text ? Item::Text : Item::Picture;
        points.items.append({kind, drawn.view, drawn.rect, drawn.text, drawn.fontSize});
    }
    return points;
}

QString ScreenPoints::nameOf(const QWidget *view)
{
    QStringList names;
    // Stops at the window, so a view inside a dialog is named from that dialog, e.g.
    // "QDialog>QWidget#page>QLabel".
    for (const QWidget *w = view; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            name += QLatin1Char('#') + w->objectName();
        names.prepend(name);
    }
    return names.join(QLatin1Char('>'));
}

QJsonArray ScreenPoints::toJson() const
{
    QJsonArray json;
    for (const Item &item : items) {
        json.append(QJsonObject{
            {QStringLiteral("kind"), int(item.kind)},
            {QStringLiteral("view"), item.view},
            {QStringLiteral("rect"),
             QJsonArray{item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height()}},
            {QStringLiteral("text"), item.text},
            {QStringLiteral("fontSize"), item.fontSize}});
    }
    return json;
}

ScreenPoints ScreenPoints::fromJson(const QJsonArray &json)
{
    ScreenPoints points;
    for (const QJsonValue &value : json) {
        const QJsonObject o = value.toObject();
        const QJsonArray r = o.value(QStringLiteral("rect")).toArray();
        // A missing rect entry reads as 0, as do a missing kind and font size.
        points.items.append(
            {Item::Kind(o.value(QStringLiteral("kind")).toInt()),
             o.value(QStringLiteral("view")).toString(),
             QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()),
             o.value(QStringLiteral("text")).toString(),
             o.value(QStringLiteral("fontSize")).toDouble()});
    }
    return points;
}

QStringList ScreenPoints::differences(const ScreenPoints &scaled) const
{
    QStringList lines;
    const auto mine = grouped(items);
    const auto theirs = grouped(scaled.items);
    // Keys from either side are visited, so a group present in only one capture still shows up.
    QStringList keys = mine.keys() + theirs.keys();
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        const QList<Item> a = mine.value(key);
        const QList<Item> b = theirs.value(key);
        // Items pair by index in their sorted groups; past the end of the shorter group, the other
        // side reads "nothing".
        for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (i < a.size() && i < b.size() && same(a.at(i), b.at(i)))
                continue;
            lines << QStringLiteral("%1: %2, scaled: %3")
                         .arg(key,
                              i < a.size() ? describe(a.at(i)) : QStringLiteral("nothing"),
                              i < b.size() ? describe(b.at(i)) : QStringLiteral("nothing"));
        }
    }
    return lines;
}
