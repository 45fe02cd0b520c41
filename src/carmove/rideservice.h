#pragma once

#include "ridefile.h"

#include "core/servicecall.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Environment;

// The ride registration that outlives its form: it holds the running ride, sends its start
// and stop (CarMoveApi::startRide, stopRide), keeps the ride's file, runs the route point
// uploader and sets the reminder as the ride starts. Replies change the ride whether or not
// the form that asked is still open; the form hears of the outcome only while it exists. A
// kit of the environment; made at launch, it takes up a ride the file keeps from an earlier
// run (without setting its reminder again).
class RideService final : public QObject
{
    Q_OBJECT
public:
    static RideService *shared();
    static std::unique_ptr<RideService> createDefault(Environment &environment);

    RideService();
    ~RideService() override;

    // The running ride, if any.
    bool isRunning() const { return m_ride.has_value(); }
    std::optional<RideState> ride() const { return m_ride; }
    bool isStarting() const { return m_starting; }
    bool isStopping() const { return m_stopping; }
    // What the file held when it could not be read at launch (the ride it may have kept is
    // not taken up); empty otherwise.
    QString restoreProblem() const { return m_restoreProblem; }

    using Outcome = std::function<void(const ServiceResult &result)>;

    // Sends the start of a ride with the fields of `info` and, when it can be read, the car
    // photo "imageCar.png" of the upload folder. False (nothing sent) while a ride runs or a
    // start is on its way. `outcome` runs only while `context` exists.
    bool start(const QJsonObject &info, const QObject *context, Outcome outcome);
    // Sends the end of the running ride. The ride ends only when the server accepts it: until
    // then it runs on. False (nothing sent) without a ride or while a stop is on its way.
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
    void stopped(const ServiceResult &result);
    void addLocalNotification();

    std::optional<RideState> m_ride;
    bool m_starting = false;
    bool m_stopping = false;
    QString m_restoreProblem;
};
