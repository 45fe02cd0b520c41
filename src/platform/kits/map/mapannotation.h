#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QString>

#include <memory>

// Something a map shows at a place: a pin, a search result, the centre of a shape. Maps hold
// annotations through shared pointers and tell them apart by identity.
class MapAnnotation
{
public:
    virtual ~MapAnnotation() = default;
    virtual MapCoordinate coordinate() const = 0;
    virtual QString title() const { return {}; }
    virtual QString subtitle() const { return {}; }
};
using MapAnnotationPtr = std::shared_ptr<MapAnnotation>;

// A plain annotation whose place and texts are set from outside.
class MapPointAnnotation : public MapAnnotation
{
public:
    MapPointAnnotation() = default;
    explicit MapPointAnnotation(const MapCoordinate &coordinate,
                                const QString &title = {},
                                const QString &subtitle = {});

    MapCoordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const MapCoordinate &coordinate) { m_coordinate = coordinate; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString subtitle() const override { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }

private:
    MapCoordinate m_coordinate;
    QString m_title;
    QString m_subtitle;
};

// The base of shapes drawn on a map (polylines and the application's own shapes): an
// annotation with settable texts whose place the shape computes.
class MapShape : public MapAnnotation
{
public:
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString subtitle() const override { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }

private:
    QString m_title;
    QString m_subtitle;
};
