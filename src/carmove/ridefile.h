#pragma once

#include <QJsonObject>
#include <QString>

// The running ride as the property list "chengche.plist" in the documents folder keeps it:
// {"ChengCheing": "YES", "info": the fields of the start as sent, "recordGuid": the GUID},
// and "endRequested": "YES" once the user has asked to end it (the end not yet confirmed).
// Readable by the user only; replaced whole, atomically; deleted when the ride ends.
struct RideState
{
    QJsonObject info;
    QString recordGuid;
    // The user tapped the end: no position goes up for this ride any more, whatever the
    // server answered, across restarts too.
    bool endRequested = false;
};

namespace RideFile {

QString fileName();
QString path();

// What reading the file found.
struct Read
{
    enum Status {
        NoRide,     // no file, or one that says no ride runs
        Ride,       // a ride, running or asked to end
        Unreadable, // a file that cannot be read, truncated, no property list, or no ride's
    };
    Status status = NoRide;
    RideState state;
    QString problem; // Unreadable: why, for the log
};
Read read();

// Writes the file in place of an earlier one: a temporary file, then a rename, with
// permissions for the user only. False when it cannot be written (the old file stays).
bool write(const RideState &state);
// Deletes the file; true when it is gone.
bool remove();

} // namespace RideFile
