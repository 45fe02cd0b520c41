/*
 * Holds the session for one environment. The constructor restores the city and its GUID from the
 * user defaults and derives the request digest from the settings. initWithAttributes and Logout
 * fill and blank the user fields, and the city, switch-city and timer-text setters signal both the
 * old and the new value. startTimer runs the lock-out countdown on the scheduler, sharing
 * m_timerEnd and m_Num with callers that may end it early.
 */
#include "sharemodel.h"

#include "startup.h"
#include "stringhelpers.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/system/userdefaults.h"

#include <optional>

namespace {

// The reply's value as text when it is a text or a number; otherwise no value.
std::optional<QString> textOrNumber(const QJsonObject &reply, const QString &key)
{
    // A missing key, a null, a bool, a list or an object gives no value, so the caller keeps the
    // field it has just cleared.
    const QJsonValue v = reply.value(key);
    if (v.isString() || v.isDouble())
        return NSDictionaryExtend::stringValue(v);
    return std::nullopt;
}
} // namespace

ShareModel *ShareModel::shareInstance()
{
    return &Environment::current().kit<ShareModel>();
}

std::unique_ptr<ShareModel> ShareModel::createDefault(Environment &environment)
{
    return std::unique_ptr<ShareModel>(new ShareModel(environment));
}

QString ShareModel::capitalCityName()
{
    return QStringLiteral("澜州");
}

QString ShareModel::defaultGUID()
{
    return QStringLiteral("990100000000");
}

ShareModel::ShareModel(Environment &environment)
{
    UserDefaults &defaults = environment.userDefaults();
    const QVariant address = defaults.value(SessionKeys::defaultAddress);
    const QVariant guid = defaults.value(SessionKeys::defaultGUID);
    // Both values must be non-blank to be used. Otherwise the built-in city and GUID replace both
    // and are written back, so the two are always restored or reset together.
    if (!NSStringEx::isNullOrEmpty(address) && !NSStringEx::isNullOrEmpty(guid)) {
        m_city = address.toString();
        m_GUID = guid.toString();
    } else {
        m_city = capitalCityName();
        m_GUID = defaultGUID();
        defaults.setValue(SessionKeys::defaultAddress, m_city);
        defaults.setValue(SessionKeys::defaultGUID, m_GUID);
        defaults.synchronize();
    }
    m_warning = false;
    m_switchcity = QStringLiteral("");
    m_timerEnd = true;
    m_Num = 5;
    // This is the upper-case MD5 hexadecimal of the configured envelope constant, not of any
    // user's password.
    m_passwordWithMd5 = NSStringEx::MD5(environment.config().string(ConfigKey::appConstant));
}

void ShareModel::setCity(const QString &city)
{
    const QString old = m_city;
    m_city = city;
    // Signals on every call, even when the city is unchanged.
    Q_EMIT cityChanged(old, m_city);
}

void ShareModel::setSwitchcity(const QString &city)
{
    const QString old = m_switchcity;
    m_switchcity = city;
    Q_EMIT switchcityChanged(old, m_switchcity);
}

void ShareModel::setTimerInterval(const QString &seconds)
{
    const QString old = m_timerInterval;
    m_timerInterval = seconds;
    Q_EMIT timerIntervalChanged(old, m_timerInterval);
}

ShareModel &ShareModel::initWithAttributes(const QJsonObject &reply)
{
    // A reply without a user must not leave the previous user's fields behind.
    m_auth_status.clear();
    m_idNum.clear();
    m_img.clear();
    m_mobile.clear();
    // Set to empty but not null, so a reply without "muserid" leaves the logged-out value instead
    // of a fresh session's null.
    m_muserid = QStringLiteral("");
    m_username.clear();

    if (const auto status = textOrNumber(reply, QStringLiteral("auth_status")))
        m_auth_status = *status;
    // Read through stringForKey rather than textOrNumber, so here a bool gives "1"/"0" and a
    // missing key gives "".
    m_idNum = NSDictionaryExtend::stringForKey(reply, QStringLiteral("idNum"));
    if (const auto img = textOrNumber(reply, QStringLiteral("img")))
        m_img = *img;
    if (const auto mobile = textOrNumber(reply, QStringLiteral("mobile")))
        m_mobile = *mobile;
    if (const auto id = textOrNumber(reply, QStringLiteral("muserid")))
        m_muserid = id->trimmed();
    if (const auto name = textOrNumber(reply, QStringLiteral("username")))
        m_username = *name;
    return *this;
}

void ShareModel::Logout()
{
    m_idNum = QStringLiteral("");
    m_Online = false;
    m_mobile = QStringLiteral("");
    m_username = QStringLiteral("");
    m_muserid = QStringLiteral("");
    m_img = QStringLiteral("");
}

void ShareModel::startTimer(const std::function<void(const QString &)> &tick,
                            const std::function<void()> &timerEnd,
                            const QObject *receiver)
{
    // Ignored while a countdown runs, so two countdowns never drive the same fields.
    if (!m_timerEnd)
        return;
    m_timerEnd = false;

    struct Countdown
    {
        int counter = 180;
        Scheduler::TimerId id = 0;
    };
    // Shared with the closure so the counter and the timer id persist between ticks. The id stored
    // once start returns is what the final tick cancels.
    auto state = std::make_shared<Countdown>();
    // A null QPointer cannot tell "no receiver" from "receiver destroyed", so this flag records
    // which case applies.
    const bool hasReceiver = receiver != nullptr;
    QPointer<const QObject> guard(receiver);
    Scheduler &scheduler = Environment::current().scheduler();
    state->id = scheduler.start(0, 1000, this, [this, state, tick, timerEnd, hasReceiver, guard] {
        const bool deliver = !hasReceiver || guard;
        // Ticks show the counter from 180 down to 0, 181 ticks in all. The next call, or the first
        // call after m_timerEnd is set to true from outside, ends the countdown.
        if (state->counter >= 0 && !m_timerEnd) {
            const QString text = QString::number(state->counter);
            setTimerInterval(text);
            --state->counter;
            if (deliver && tick)
                tick(text);
            return;
        }
        Environment::current().scheduler().cancel(state->id);
        if (deliver && timerEnd)
            timerEnd();
        // Reset only after the callback returns, so a startTimer call made inside timerEnd is
        // still ignored.
        m_timerEnd = true;
        m_Num = 5;
    });
}
