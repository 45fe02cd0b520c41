#include "drawingrecorder.h"

#include "screenpoints.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <climits>
#include <cmath>

class DrawingRecorder::Engine final : public QPaintEngine
{
public:
    explicit Engine(DrawingRecorder *device)
        : QPaintEngine(AllFeatures)
        , m_device(device)
    {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }

    void drawPixmap(const QRectF &target, const QPixmap &, const QRectF &) override
    {
        picture(target);
    }

    void drawImage(const QRectF &target,
                   const QImage &,
                   const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        picture(target);
    }

    // A tiled picture covers its target with tiles of its own size.
    void drawTiledPixmap(const QRectF &target, const QPixmap &pixmap, const QPointF &) override
    {
        picture(QRectF(target.topLeft(), pixmap.deviceIndependentSize()));
    }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QFont font = item.font();
        const qreal size = font.pixelSize() > 0 ? font.pixelSize()
                                                : font.pointSizeF() * m_device->logicalDpiY() / 72;
        // A scaled painter draws its text larger: the size as it lands on the window.
        const qreal scale = std::sqrt(std::abs(m_transform.determinant()));
        m_device->record({Drawn::Text,
                          drawer(),
                          QRectF(m_transform.map(at), QSizeF(0, 0)),
                          item.text(),
                          size * scale});
    }

    // Shapes and lines: where they land follows from the views' geometry.
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

private:
    void picture(const QRectF &target)
    {
        m_device->record({Drawn::Picture, drawer(), m_transform.mapRect(target), {}, 0});
    }

    // The view whose painting this is: a widget's painter names the widget as its device
    // while it draws into the recorder in its place.
    QString drawer() const
    {
        const QPainter *p = painter();
        const auto *widget = p ? dynamic_cast<const QWidget *>(p->device()) : nullptr;
        return widget ? ScreenPoints::nameOf(widget) : QStringLiteral("?");
    }

    DrawingRecorder *m_device;
    QTransform m_transform;
};

DrawingRecorder::DrawingRecorder(QSize size)
    : m_size(size)
{}

DrawingRecorder::~DrawingRecorder() = default;

QPaintEngine *DrawingRecorder::paintEngine() const
{
    for (const auto &engine : m_engines) {
        if (!engine->isActive())
            return engine.get();
    }
    m_engines.push_back(std::make_unique<Engine>(const_cast<DrawingRecorder *>(this)));
    return m_engines.back().get();
}

int DrawingRecorder::metric(PaintDeviceMetric metric) const
{
    // One unit a point, at the logical resolution the screens lay text out with.
    constexpr int Dpi = 96;
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return m_size.width() * 254 / (Dpi * 10);
    case PdmHeightMM:
        return m_size.height() * 254 / (Dpi * 10);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return Dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}
