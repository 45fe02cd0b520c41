#pragma once

#include "platform/ui/viewcontroller.h"

#include <QList>
#include <QUrl>

#include <functional>

class FilledKvBtn;

// "出入境业务": the exit-entry guide, the document progress query behind the login and
// gesture gates, and the department's web booking platform in the browser after a
// confirmation. Opened without a gate.
class ChurujingViewController final : public ViewController
{
    Q_OBJECT
public:
    enum Tag { GuideTag = 100, ProgressTag = 101, BookingTag = 102 };

    // The settings that give the booking platform: its server and the province's code.
    static inline const QString BookingServerKey = QStringLiteral("exitEntry/bookingServer");
    static inline const QString ProvinceCodeKey = QStringLiteral("exitEntry/provinceCode");

    explicit ChurujingViewController(QObject *parent = nullptr);

    // The booking platform's address: the server's scheme, host and port with the fixed path
    // and query. Empty unless the server is an http or https address with a host and the
    // province code is two digits.
    static QUrl bookingAddress(const QString &server, const QString &provinceCode);

    // The buttons, top to bottom.
    QList<FilledKvBtn *> buttons() const { return m_buttons; }

    void btnclick(int tag);
    // Runs `completion` once a user is logged in: at once, or after the login screen and the
    // gesture invitation that follows it.
    void loginOnline(std::function<void(bool)> completion);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void initView();
    void openGuide();
    void openProgress();
    void pushDocumentQuery();
    void confirmBooking();
    void openBooking();

    QList<FilledKvBtn *> m_buttons;
};
