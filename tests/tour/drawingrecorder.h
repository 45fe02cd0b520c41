#pragma once

#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPaintEngine;
class QWidget;

// A paint device that draws nothing and keeps where each picture and each text run lands, in
// the points of the window rendered into it (one point a unit, whatever the screen's scale),
// with the view that drew it. A window rendered into it shows what its views draw in points.
class DrawingRecorder final : public QPaintDevice
{
public:
    struct Drawn
    {
        enum Kind { Picture, Text };
        Kind kind;
        // The view that drew it, as ScreenPoints names views.
        QString view;
        // A picture's target; a text's baseline start (its size empty).
        QRectF rect;
        QString text;
        // A text's font size in points; 0 for a picture.
        qreal fontSize = 0;
    };

    explicit DrawingRecorder(QSize size);
    ~DrawingRecorder() override;

    QPaintEngine *paintEngine() const override;
    const QList<Drawn> &drawn() const { return m_drawn; }

    void record(const Drawn &drawn) { m_drawn.append(drawn); }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;

    QSize m_size;
    QList<Drawn> m_drawn;
    // A widget that paints while its parent's painter is still open needs an engine of its own.
    mutable std::vector<std::unique_ptr<Engine>> m_engines;
};
