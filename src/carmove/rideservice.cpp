#include "rideservice.h"

#include "carmoveapi.h"
#include "rideform.h"
#include "ridelog.h"
#include "routepointuploader.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/kits/pushservice.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QFile>
#include <QImageReader>
#include <QPointer>

namespace {

// Runs the form's outcome only while the form is there.
RideService::Outcome guarded(const QObject *context, RideService::Outcome outcome)
{
    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    return [guard, hasContext, outcome](const ServiceResult &result) {
        if (outcome && (!hasContext || guard))
            outcome(result);
    };
}

// The car photo goes with the start only when it is a picture that can be read.
bool photoReadable(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead();
}

} // namespace

RideService *RideService::shared()
{
    return &Environment::current().kit<RideService>();
}

std::unique_ptr<RideService> RideService::createDefault(Environment &)
{
    auto service = std::make_unique<RideService>();
    service->restore();
    return service;
}

RideService::RideService() = default;

RideService::~RideService() = default;

void RideService::restore()
{
    const RideFile::Read read = RideFile::read();
    switch (read.status) {
    case RideFile::Read::NoRide:
        return;
    case RideFile::Read::Unreadable:
        m_restoreProblem = read.problem;
        qCWarning(lcRide) << "the ride file cannot be read, no ride taken up:" << read.problem;
        return;
    case RideFile::Read::Ride:
        if (read.state.endRequested) {
            // Its end was asked and not confirmed: kept so that it can be sent again, but
            // no position goes up for it.
            qCInfo(lcRide) << "a ride of an earlier run waits for its end";
            m_ride = read.state;
            RoutePointUploader::shareLocation()->setRecordGuid(read.state.recordGuid);
            return;
        }
        qCInfo(lcRide) << "a ride of an earlier run goes on";
        run(read.state);
        return;
    }
}

void RideService::run(const RideState &state)
{
    m_ride = state;
    RoutePointUploader *uploader = RoutePointUploader::shareLocation();
    uploader->setRecordGuid(state.recordGuid);
    uploader->setRecordUserId(state.info.value(QStringLiteral("recordUserId")).toString());
    uploader->startUploadLocation();
}

void RideService::addLocalNotification()
{
    // Once, as the ride starts: half an hour from now. A ride taken up at launch sets none.
    PushService::LocalNotification reminder;
    reminder.identifier = reminderIdentifier();
    reminder.alertBody = reminderText();
    reminder.fireDate = Environment::current().clock().now().addSecs(RideForm::ReminderSeconds);
    reminder.repeatInterval = PushService::RepeatEra;
    reminder.applicationIconBadgeNumber = 1;
    reminder.alertLaunchImage = QStringLiteral("Default");
    reminder.soundName = QStringLiteral("msg.caf");
    Environment::current().kit<PushService>().scheduleLocalNotification(reminder);
}

bool RideService::start(const QJsonObject &info, const QObject *context, Outcome outcome)
{
    if (isRunning() || m_starting) {
        qCInfo(lcRide) << "a ride runs or starts already: no second start";
        return false;
    }
    std::optional<UploadPhoto> photo;
    const QString photoPath = NSHelper::readDocumentsWithFileName(photoFileName());
    if (QFile::exists(photoPath)) {
        if (photoReadable(photoPath)) {
            photo = UploadPhoto{QStringLiteral("vehicleFile"),
                                photoFileName(),
                                info.value(QStringLiteral("recordStartTime")).toString()
                                    + QStringLiteral(".png")};
        } else {
            qCWarning(lcRide) << "the car photo is no picture: the start goes without it";
        }
    }
    qCInfo(lcRide) << "sending the ride's start, with photo:" << photo.has_value();

    m_starting = true;
    const Outcome reply = guarded(context, std::move(outcome));
    CarMoveApi::startRide(this, info, photo, [this, info, reply](const ServiceResult &result) {
        reply(started(result, info));
    });
    // The full picture was kept only for this start.
    QFile::remove(NSHelper::readDocumentsWithFileName(pickedFileName()));
    Q_EMIT stateChanged();
    return true;
}

ServiceResult RideService::started(const ServiceResult &result, const QJsonObject &info)
{
    m_starting = false;
    qCInfo(lcRide) << "start reply; errCode" << result.errCode << "kind" << result.kind;
    ServiceResult outcome = result;
    const QJsonValue guid = result.reply.value(QStringLiteral("recordGuid"));
    if (result.ok() && guid.isString() && !guid.toString().isEmpty()) {
        const RideState state{info, guid.toString()};
        // Without the file the ride still runs, but a restart would not take it up.
        if (!RideFile::write(state))
            qCWarning(lcRide) << "the ride file was not written";
        run(state);
        addLocalNotification();
    } else if (result.ok()) {
        // A ride needs its GUID: an acceptance without one starts nothing.
        qCWarning(lcRide) << "start accepted without a record GUID: no ride";
        ServiceError error;
        error.kind = ServiceError::NotAnObject;
        error.detail = QStringLiteral("no recordGuid");
        outcome = ServiceResult::fromError(error);
        outcome.reply = result.reply;
    }
    Q_EMIT stateChanged();
    return outcome;
}

bool RideService::stop(const QString &name,
                       const QString &idCard,
                       const QObject *context,
                       Outcome outcome)
{
    if (!m_ride)
        return false;
    const QString guid = m_ride->recordGuid;
    // The position stops at the tap, before any reply; and stays stopped after a restart.
    RoutePointUploader::shareLocation()->stopUploadLocation();
    if (!m_ride->endRequested) {
        m_ride->endRequested = true;
        if (!RideFile::write(*m_ride))
            qCWarning(lcRide) << "the ride file was not rewritten: a restart would resume it";
    }
    const QJsonObject info
        = RideForm::stopInfo(name,
                             idCard,
                             guid,
                             ShareModel::shareInstance()->muserid(),
                             RideForm::millis(Environment::current().clock().now()));
    qCInfo(lcRide) << "sending the ride's stop";
    const quint64 id = ++m_lastStop;
    m_stops.append({id, guid, guarded(context, std::move(outcome))});
    CarMoveApi::stopRide(
        this, info, [this, id, guid](const ServiceResult &result) { stopped(id, guid, result); });
    Q_EMIT stateChanged();
    return true;
}

void RideService::stopped(quint64 id, const QString &guid, const ServiceResult &result)
{
    qCInfo(lcRide) << "stop reply; errCode" << result.errCode << "kind" << result.kind;
    const bool kept = m_ride && m_ride->recordGuid == guid;
    const bool ended = result.ok() && kept;
    if (ended) {
        // Every local notification of the application goes, the reminder with them.
        Environment::current().kit<PushService>().cancelAllLocalNotifications();
        // A start on its way sent the photo as the new ride's: it stays with that ride.
        if (!m_starting)
            QFile::remove(NSHelper::readDocumentsWithFileName(photoFileName()));
        if (!RideFile::remove())
            qCWarning(lcRide) << "the ride file could not be deleted";
        m_ride.reset();
    }
    // The end reaches every form that asked for it, a form opened after an earlier stop went
    // included; a refusal or a failure only the form whose stop it answers.
    QList<Outcome> told;
    for (auto it = m_stops.begin(); it != m_stops.end();) {
        if (it->id == id || (ended && it->guid == guid)) {
            told << it->outcome;
            it = m_stops.erase(it);
        } else {
            ++it;
        }
    }
    Q_EMIT stateChanged();
    if (!kept || m_starting) {
        qCInfo(lcRide) << "the stopped ride is gone or replaced: its reply shows nothing";
        return;
    }
    for (const Outcome &outcome : std::as_const(told))
        outcome(result);
}
