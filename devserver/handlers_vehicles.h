#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class DevServer;

// What the vehicle and licence calls of the local service keep, for the life of the service:
// each user's vehicles with their subscriptions, and the licences each user keeps among the
// documents. Starts from the fixtures vehicles.json, vehicles_register.json (the vehicles
// the department knows, with their violations) and vehicles_licences.json.
namespace VehicleService {

// The user's vehicles as "app/vehicle_selectVehicle" lists them.
QJsonArray vehiclesOf(DevServer &server, const QString &userId);
// ID numbers of the driving licences the user keeps among the documents, oldest first.
QStringList driverLicencesOf(DevServer &server, const QString &userId);
// Takes the licence of that ID number out of the user's documents; false when it was not
// among them.
bool removeDriverLicence(DevServer &server, const QString &userId, const QString &sfzmhm);
// The licence of that ID number (compared without regard to the case of an "X"); empty when
// the department has none.
QJsonObject driverLicence(DevServer &server, const QString &sfzmhm);

} // namespace VehicleService
