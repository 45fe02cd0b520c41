/*
 * Plays back a recorded track of positions, headings and failures on the environment's scheduler,
 * timed from the moment the provider was built. setTrack() sorts the steps by time. startUpdates()
 * delivers the latest past step at once, then schedules each later step at its offset, and keeps
 * each timer id so stopUpdates() can cancel them. deliver() turns a step into a failure, a
 * position stamped with the current time, and a heading. parseTrack() and loadTrack() build a
 * track from JSON.
 */
#include "platform/kits/map/replaylocationprovider.h"

#include "platform/system/environment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
// Any other status makes startUpdates() schedule nothing: no position and no failure comes from
// this provider.
bool isAllowed(LocationAuthorization status)
{
    return status == LocationAuthorization::AuthorizedAlways
           || status == LocationAuthorization::AuthorizedWhenInUse;
}
} // namespace

ReplayLocationProvider::ReplayLocationProvider(const QList<TrackPoint> &track)
    : m_origin(Environment::current().clock().now())
{
    setTrack(track);
}

ReplayLocationProvider::~ReplayLocationProvider()
{
    stopUpdates();
}

void ReplayLocationProvider::setTrack(const QList<TrackPoint> &track)
{
    m_track = track;
    // Steps with equal times keep their given order when they are scheduled.
    std::stable_sort(m_track.begin(), m_track.end(), [](const TrackPoint &a, const TrackPoint &b) {
        return a.atMs < b.atMs;
    });
}

qint64 ReplayLocationProvider::elapsedMs() const
{
    return m_origin.msecsTo(Environment::current().clock().now());
}

void ReplayLocationProvider::deliver(const TrackPoint &point)
{
    // A step whose timer fires after a stop is dropped.
    if (!isRunning())
        return;
    if (!point.error.isEmpty()) {
        Q_EMIT failed(point.error);
        return;
    }
    if (point.fix.isValid()) {
        LocationFix fix = point.fix;
        // The recorded timestamp is replaced by the clock's time at delivery.
        fix.timestamp = Environment::current().clock().now();
        Q_EMIT positionUpdated(fix);
    }
    // A heading is emitted even with no valid place in the step.
    if (point.heading >= 0)
        Q_EMIT headingUpdated(point.heading);
}

void ReplayLocationProvider::startUpdates()
{
    if (!isAllowed(m_status))
        return;
    Scheduler &scheduler = Environment::current().scheduler();
    const qint64 now = elapsedMs();
    // Where the device is now, then every later step in its time.
    const TrackPoint *current = nullptr;
    // Failures already past are not replayed. For steps at 0, 1000 (an error) and 2000 started at
    // 1500, step 0 comes at once, step 1000 never, and step 2000 after 500 ms.
    for (const TrackPoint &point : std::as_const(m_track)) {
        if (point.atMs <= now && point.error.isEmpty())
            current = &point;
    }
    if (current) {
        const TrackPoint point = *current;
        m_timers.append(scheduler.after(0, this, [this, point] { deliver(point); }));
    }
    for (const TrackPoint &point : std::as_const(m_track)) {
        // A step at exactly the start time comes only through the lookup above, so an error step
        // at that moment is never delivered.
        if (point.atMs <= now)
            continue;
        m_timers.append(
            scheduler.after(int(point.atMs - now), this, [this, point] { deliver(point); }));
    }
}

void ReplayLocationProvider::stopUpdates()
{
    // With no environment installed, as may happen when the destructor runs, the timers are
    // forgotten without being cancelled.
    if (!Environment::isInstalled()) {
        m_timers.clear();
        return;
    }
    Scheduler &scheduler = Environment::current().scheduler();
    for (const Scheduler::TimerId id : std::as_const(m_timers))
        scheduler.cancel(id);
    m_timers.clear();
}

QList<TrackPoint> ReplayLocationProvider::parseTrack(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // On failure `error` is written, so a caller must pass a non-null pointer.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        *error = QStringLiteral("a track is a JSON array");
        return {};
    }
    QList<TrackPoint> track;
    const QJsonArray steps = doc.array();
    for (const QJsonValue &value : steps) {
        // A step that is not an object reads as an empty one and fails the time check below.
        const QJsonObject o = value.toObject();
        TrackPoint point;
        // A missing time reads as -1 and is refused; a fractional time is truncated to whole
        // milliseconds.
        point.atMs = qint64(o.value(QStringLiteral("atMs")).toDouble(-1));
        if (point.atMs < 0) {
            *error = QStringLiteral("a track step has no time");
            return {};
        }
        point.error = o.value(QStringLiteral("error")).toString();
        // An error step takes no place, accuracy or heading.
        if (point.error.isEmpty()) {
            const QJsonValue lat = o.value(QStringLiteral("latitude"));
            const QJsonValue lon = o.value(QStringLiteral("longitude"));
            point.fix.coordinate = {lat.toDouble(999), lon.toDouble(999)};
            // isDouble() refuses a missing or non-numeric latitude or longitude, whatever the
            // fallback values give.
            if (!lat.isDouble() || !lon.isDouble() || !point.fix.coordinate.isValid()) {
                *error = QStringLiteral("a track step has no valid place");
                return {};
            }
            // An absent accuracy or heading stays -1; a heading of -1 is never delivered.
            point.fix.horizontalAccuracy = o.value(QStringLiteral("accuracy")).toDouble(-1);
            point.heading = o.value(QStringLiteral("heading")).toDouble(-1);
        }
        track.append(point);
    }
    return track;
}

QList<TrackPoint> ReplayLocationProvider::loadTrack(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the track file cannot be read");
        return {};
    }
    // At most 4 MiB are read: a longer file is cut short and then fails to parse as a JSON array.
    return parseTrack(file.read(4 * 1024 * 1024), error);
}
