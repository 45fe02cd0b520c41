#pragma once

#include "ridefile.h"

#include "core/servicecall.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Environment;

// The ride registration that outlives its form: it holds the ride, sends its start and stop
// (CarMoveApi::startRide, stopRide), keeps the ride's file, runs the route point uploader and
// sets the reminder as the ride starts. Replies change the ride whether or not the form that
// asked is still open; the form hears of the outcome only while it exists. A kit of the
// environment; made at launch, it takes up a ride the file keeps from an earlier run (without
// setting its reminder again): its uploads resume only if its end was never asked.
class RideService final : public QObject
{
    Q_OBJECT
public:
    static RideService *shared();
    static std::unique_ptr<RideService> createDefault(Environment &environment);

    RideService();
    ~RideService() override;

    // The ride the file keeps: running, or asked to end and not yet confirmed ended.
    bool hasRide() const { return m_ride.has_value(); }
    std::optional<RideState> ride() const { return m_ride; }
    // A ride whose position goes up: kept, and its end never asked.
    bool isRunning() const { return m_ride && !m_ride->endRequested; }
    bool isStarting() const { return m_starting; }
    // What the file held when it could not be read at launch (the ride it may have kept is
    // not taken up); empty otherwise.
    QString restoreProblem() const { return m_restoreProblem; }

    using Outcome = std::function<void(const ServiceResult &result)>;

    // Sends the start of a ride with the fields of `info` and, when it can be read, the car
    // photo "imageCar.png" of the upload folder. False (nothing sent) while a ride runs or a
    // start is on its way; a ride whose end was asked is replaced by the new one once the
    // server accepts it. `outcome` runs only while `context` exists.
    bool start(const QJsonObject &info, const QObject *context, Outcome outcome);
    // Sends the end of the kept ride, and stops its position at once, whatever the reply: no
    // point goes up for it any more, in this run or after a restart. The file, the photo and
    // the reminder go only when the server accepts the end; until then the ride is kept and
    // its end can be sent again. False (nothing sent) without a ride. `outcome` runs only
    // while `context` exists, and only while the ride it ended is still the kept one: with
    // this stop's own refusal or failure, or with the first acceptance of the ride's end,
    // whichever stop of the ride brought it.
    bool stop(const QString &name, const QString &idCard, const QObject *context, Outcome outcome);

    static QString photoFileName() { return QStringLiteral("imageCar.png"); }
    // The full picture as picked, kept until the start has been sent.
    static QString pickedFileName() { return QStringLiteral("123.png"); }
    static QString reminderIdentifier() { return QStringLiteral("rideReminder"); }
    static QString reminderText()
    {
        return QStringLiteral("您是否有未结束的乘车备案记录,记得结束备案哟!");
    }

Q_SIGNALS:
    // The ride started, ended, or a start or stop went out or came back.
    void stateChanged();

private:
    void restore();
    void run(const RideState &state);
    // Takes the start's reply; returns what the form is told (an acceptance without a GUID
    // is a failure).
    ServiceResult started(const ServiceResult &result, const QJsonObject &info);
    // Takes the reply of the stop `id` for the ride `guid`, and tells the forms it reaches.
    void stopped(quint64 id, const QString &guid, const ServiceResult &result);
    void addLocalNotification();

    // A stop on its way, and the form that asked for it.
    struct AskedStop
    {
        quint64 id = 0;
        QString guid;
        Outcome outcome;
    };

    std::optional<RideState> m_ride;
    bool m_starting = false;
    QList<AskedStop> m_stops;
    quint64 m_lastStop = 0;
    QString m_restoreProblem;
};
