#pragma once

#include "platform/kits/map/mapannotation.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

// The view a map shows for an annotation: an image centred on the annotation's place, moved
// by `centerOffset`. The map takes the touches (a tap selects the view), reuses views that
// leave the screen (dequeueReusableAnnotationView), and binds a reused view to its new
// annotation before showing it.
class MapAnnotationView : public QWidget
{
    Q_OBJECT
public:
    explicit MapAnnotationView(const MapAnnotationPtr &annotation,
                               const QString &reuseIdentifier = {},
                               QWidget *parent = nullptr);

    MapAnnotationPtr annotation() const { return m_annotation; }
    virtual void setAnnotation(const MapAnnotationPtr &annotation);
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QPixmap image() const { return m_image; }
    // The view takes the image's size.
    virtual void setImage(const QPixmap &image);
    // Where the view's centre lies relative to the annotation's point, in pixels.
    QPointF centerOffset() const { return m_centerOffset; }
    void setCenterOffset(const QPointF &offset) { m_centerOffset = offset; }
    // Where the callout's pointer lies relative to the middle of the view's top edge.
    QPointF calloutOffset() const { return m_calloutOffset; }
    void setCalloutOffset(const QPointF &offset) { m_calloutOffset = offset; }
    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool can) { m_canShowCallout = can; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);

    // Called when the view goes into the reuse queue.
    virtual void prepareForReuse();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Touches belong to the map (a tap selects, a drag pans): they pass on to it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    MapAnnotationPtr m_annotation;
    QString m_reuseIdentifier;
    QPixmap m_image;
    QPointF m_centerOffset;
    QPointF m_calloutOffset;
    bool m_canShowCallout = false;
    bool m_selected = false;
};

// A map pin of one of three colours that may drop onto the map when it first appears. An image
// set on it replaces the pin's own drawing.
class PinAnnotationView : public MapAnnotationView
{
    Q_OBJECT
public:
    enum class PinColor { Red = 0, Green = 1, Purple = 2 };

    explicit PinAnnotationView(const MapAnnotationPtr &annotation,
                               const QString &reuseIdentifier = {},
                               QWidget *parent = nullptr);

    PinColor pinColor() const { return m_pinColor; }
    void setPinColor(PinColor color);
    bool animatesDrop() const { return m_animatesDrop; }
    void setAnimatesDrop(bool animates) { m_animatesDrop = animates; }
    void setImage(const QPixmap &image) override;
    bool hasOwnImage() const { return m_ownImage; }

    // Our pin artwork in a colour.
    static QPixmap pinImage(PinColor color);

private:
    PinColor m_pinColor = PinColor::Red;
    bool m_animatesDrop = false;
    bool m_ownImage = false;
};
