#pragma once

#include <QJsonArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

// What a window shows, in points: where each visible view lies, where each picture is drawn
// and at what size, and at what size each text is written. The same screen at another scale
// shows the same points: a size in points applied to device pixels shows as a difference.
struct ScreenPoints
{
    struct Item
    {
        enum Kind { View, Picture, Text };
        Kind kind;
        QString view;
        QRectF rect;
        QString text;
        qreal fontSize = 0;
    };

    QList<Item> items;

    // The window's visible views and what they draw now.
    static ScreenPoints of(QWidget *window);
    // A view's name, the same at every scale: the classes (and object names) from the window
    // down. Views of one name are told apart by where they lie (a table reuses its cells in
    // an order of its own).
    static QString nameOf(const QWidget *view);

    QJsonArray toJson() const;
    static ScreenPoints fromJson(const QJsonArray &json);

    // What `scaled` shows otherwise than this, one line a difference. A picture's rectangle, or
    // where a text starts, may differ by less than a point: pixels are whole at every scale. A
    // text's words are data (a cache's size, a time), its place and size are the layout's.
    QStringList differences(const ScreenPoints &scaled) const;
};
