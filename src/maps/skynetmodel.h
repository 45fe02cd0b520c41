#pragma once

#include "platform/kits/map/mapannotation.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One road camera of the camera query.
struct SkynetModel
{
    QString szdzms;  // the place: the pin's and the snapshot screen's title
    QString sxtbm;   // the camera's code
    float pgisx = 0; // longitude
    float pgisy = 0; // latitude
    // Both coordinates were in the row, as numbers or numeric texts.
    bool hasCoordinates = false;

    static SkynetModel initWithAttributes(const QJsonObject &row);
    // Where the camera stands, when the row gave a place on the earth.
    bool hasLocation() const;
};

// A camera's pin: a point annotation that knows its camera's code.
class MapPointAnnotion : public MapPointAnnotation
{
public:
    using MapPointAnnotation::MapPointAnnotation;

    QString eyeId() const { return m_eyeId; }
    void setEyeId(const QString &eyeId) { m_eyeId = eyeId; }

private:
    QString m_eyeId;
};
