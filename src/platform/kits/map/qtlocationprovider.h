#pragma once

#include "platform/kits/map/locationprovider.h"
#include "platform/system/scheduler.h"

#include <QGeoPositionInfoSource>
#include <QPointer>

class QGeoPositionInfo;

// The machine's positioning service through Qt Positioning. Where the machine has none, the
// status is Restricted (every location service then fails at its start) and no position is
// ever made up.
class QtLocationProvider final : public LocationProvider
{
    Q_OBJECT
public:
    // A source that stays silent this long after a start (some report nothing at all when
    // their service is missing) has failed; a fix that comes later is still delivered.
    static constexpr int FirstFixTimeoutMs = 30000;

    // The machine's default positioning source.
    QtLocationProvider();
    // A given source (taken over), or none at all.
    explicit QtLocationProvider(QGeoPositionInfoSource *source);
    ~QtLocationProvider() override;

    LocationAuthorization authorizationStatus() const override;
    bool hasSource() const { return m_source != nullptr; }

    // A Qt position as a fix; invalid when it holds no usable coordinate.
    static LocationFix fixFromPosition(const QGeoPositionInfo &info);

protected:
    void startUpdates() override;
    void stopUpdates() override;

private:
    void attach(QGeoPositionInfoSource *source);
    void reportLater(const QString &error);

    QPointer<QGeoPositionInfoSource> m_source;
    bool m_denied = false;
    bool m_gotFix = false;
    Scheduler::TimerId m_firstFixTimer = 0;
    double m_lastHeading = -1;
};
