#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Environment;

// The user defaults that keep the chosen city between starts.
namespace SessionKeys {
inline const QString defaultAddress = QStringLiteral("defaultAddress"); // the city's name
inline const QString defaultGUID = QStringLiteral("defaultGUID");       // its GUID
} // namespace SessionKeys

// The session: the logged-in user, the current city, the network flag, the password digest
// that signs requests, the photos picked for an upload and the gesture lock-out. Only the
// city and its GUID are persisted (SessionKeys). A kit
// of the environment (created from its user defaults on first use, gone with it), on the
// main thread.
class ShareModel : public QObject
{
    Q_OBJECT
public:
    static ShareModel *shareInstance();
    static std::unique_ptr<ShareModel> createDefault(Environment &environment);

    static QString capitalCityName();
    static QString defaultGUID();

    QString city() const { return m_city; }
    void setCity(const QString &city);
    QString GUID() const { return m_GUID; }
    void setGUID(const QString &guid) { m_GUID = guid; }
    QString switchcity() const { return m_switchcity; }
    void setSwitchcity(const QString &city);
    bool Online() const { return m_Online; }
    void setOnline(bool online) { m_Online = online; }
    bool NetWorking() const { return m_NetWorking; }
    void setNetWorking(bool on) { m_NetWorking = on; }
    QString auth_status() const { return m_auth_status; }
    void setAuth_status(const QString &status) { m_auth_status = status; }
    QString idNum() const { return m_idNum; }
    void setIdNum(const QString &idNum) { m_idNum = idNum; }
    QString img() const { return m_img; }
    void setImg(const QString &img) { m_img = img; }
    QString mobile() const { return m_mobile; }
    void setMobile(const QString &mobile) { m_mobile = mobile; }
    // Null until a login or the first request envelope; "" when logged out.
    QString muserid() const { return m_muserid; }
    void setMuserid(const QString &id) { m_muserid = id; }
    QString username() const { return m_username; }
    void setUsername(const QString &name) { m_username = name; }
    QString passwordWithMd5() const { return m_passwordWithMd5; }
    void setPasswordWithMd5(const QString &digest) { m_passwordWithMd5 = digest; }
    uint Num() const { return m_Num; }
    void setNum(uint tries) { m_Num = tries; }
    QString timerInterval() const { return m_timerInterval; }
    void setTimerInterval(const QString &seconds);
    bool timerEnd() const { return m_timerEnd; }
    void setTimerEnd(bool end) { m_timerEnd = end; }
    bool warning() const { return m_warning; }
    void setWarning(bool settled) { m_warning = settled; }
    // Names of the photos (in the upload folder) picked for the next upload.
    QStringList &uploadFileList() { return m_uploadFileList; }

    // Fills the user fields from a login reply (user fields at its top level) and returns the
    // session. The user fields are cleared first, so a reply without "muserid" leaves it empty
    // rather than keeping the previous user's id: callers treat that as a failed login.
    // Online and passwordWithMd5 are left to the caller.
    ShareModel &initWithAttributes(const QJsonObject &reply);

    // Blanks the user; keeps auth_status, passwordWithMd5, the cities and the lock-out.
    void Logout();

    // The gesture lock-out: ticks "180" down to "0" once a second on the scheduler, then
    // calls `timerEnd`, sets timerEnd() and Num() back to 5. Ignored while one runs. Setting
    // timerEnd to true from outside ends it at the next tick. With a `receiver`, the callbacks
    // are skipped once it is destroyed (the countdown itself goes on).
    void startTimer(const std::function<void(const QString &)> &tick,
                    const std::function<void()> &timerEnd,
                    const QObject *receiver = nullptr);

Q_SIGNALS:
    void cityChanged(const QString &oldValue, const QString &newValue);
    void switchcityChanged(const QString &oldValue, const QString &newValue);
    void timerIntervalChanged(const QString &oldValue, const QString &newValue);

private:
    explicit ShareModel(Environment &environment);

    QString m_city;
    QString m_GUID;
    QString m_switchcity;
    bool m_Online = false;
    bool m_NetWorking = false;
    QString m_auth_status;
    QString m_idNum;
    QString m_img;
    QString m_mobile;
    QString m_muserid;
    QString m_username;
    QString m_passwordWithMd5;
    uint m_Num = 5;
    QString m_timerInterval;
    bool m_timerEnd = true;
    bool m_warning = false;
    QStringList m_uploadFileList;
};
