#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class DevServer;

// The ride registrations the local service has taken, for tests: each with the fields of its
// start, its car photo and the route points it received, in the order they came.
namespace RideRecords {

struct Ride
{
    QString guid;
    QString userId;
    QJsonObject startInfo;
    QString photoName; // empty when the start came without a photo
    QByteArray photo;
    QList<QJsonObject> points;
    bool ended = false;
    QJsonObject stopInfo;
};

// Oldest first.
QList<Ride> rides(const DevServer &server);
std::optional<Ride> ride(const DevServer &server, const QString &guid);

} // namespace RideRecords
