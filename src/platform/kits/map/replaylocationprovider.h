#pragma once

#include "platform/kits/map/locationprovider.h"
#include "platform/system/scheduler.h"

#include <QList>

// One step of a recorded track: at `atMs` after the provider was made, the device is at `fix`
// (and faces `heading` when that is 0 or more), or the source fails with `error`.
struct TrackPoint
{
    qint64 atMs = 0;
    LocationFix fix;
    double heading = -1;
    QString error;
};

// A location source that replays a recorded track on the environment's scheduler, so tests
// move the device with the manual clock. Started at some moment, it reports where the track
// is at that moment, then each later step when its time comes. An empty track never reports
// a position.
class ReplayLocationProvider final : public LocationProvider
{
    Q_OBJECT
public:
    explicit ReplayLocationProvider(const QList<TrackPoint> &track = {});
    ~ReplayLocationProvider() override;

    LocationAuthorization authorizationStatus() const override { return m_status; }
    void setAuthorizationStatus(LocationAuthorization status) { m_status = status; }
    void setTrack(const QList<TrackPoint> &track);

    // A track as JSON: an array of {"atMs", "latitude", "longitude", "accuracy", "heading"}
    // or {"atMs", "error"}; `error` is set and the list empty when it is malformed.
    static QList<TrackPoint> parseTrack(const QByteArray &json, QString *error);
    static QList<TrackPoint> loadTrack(const QString &fileName, QString *error);

protected:
    void startUpdates() override;
    void stopUpdates() override;

private:
    qint64 elapsedMs() const;
    void deliver(const TrackPoint &point);

    QList<TrackPoint> m_track;
    QDateTime m_origin;
    LocationAuthorization m_status = LocationAuthorization::AuthorizedWhenInUse;
    QList<Scheduler::TimerId> m_timers;
};
