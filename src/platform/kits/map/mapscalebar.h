#pragma once

#include <QString>
#include <QWidget>

// The map's scale: a bar as long as a round distance and its length in words.
class MapScaleBar final : public QWidget
{
    Q_OBJECT
public:
    struct Scale
    {
        double pixels = 0;
        int meters = 0;
        QString label; // "200米", "5公里"
    };
    // The longest round distance (1, 2 or 5 times a power of ten metres) that fits into
    // `maxPixels` at `metersPerPixel`.
    static Scale scaleFor(double metersPerPixel, double maxPixels);

    explicit MapScaleBar(QWidget *parent = nullptr);
    void setMetersPerPixel(double metersPerPixel);
    Scale scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Scale m_scale;
};
