/*
 * Builds the world a screen test runs in: a TestEnvironment, a memory analytics kit installed as
 * the environment's Analytics kit, the chosen animation mode, and an application-wide event filter
 * that logs toast texts. showRoot wraps a screen in a NavigationController that becomes the
 * window's root. Most actions end with settle(0), so queued work runs without moving the clock.
 * restartApplication and the destructor both dismiss visible alerts first. Toast queries read
 * either the toasts on screen now (shownToasts()) or the log, which keeps texts after a toast is
 * gone.
 */
#include "screenworld.h"

#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "platform/kits/analytics.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <utility>

// Notes each toast as it shows, and checks where it lies once it stands in its place.
class ScreenWorld::ToastLog final : public QObject
{
public:
    // Watches every object's events for as long as the log lives. Qt drops the filter when this
    // object is destroyed, which the world's destructor does first.
    ToastLog() { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a QLabel named "toast" is noted. Every other Show event passes through untouched.
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("toast")) {
            if (auto *label = qobject_cast<QLabel *>(watched)) {
                // A toast lifted above an alert shows again: it is noted once.
                if (!label->property(kNoted).toBool())
                    texts << label->text();
                // The property stays on the label. A later Show of the same label adds nothing to
                // texts, but its placement is still checked again.
                label->setProperty(kNoted, true);
                checkToastPlacementSoon(label);
            }
        }
        // Returning false lets the event reach its target as usual.
        return false;
    }

    QStringList texts;

private:
    static constexpr const char *kNoted = "zorToastNoted";
};

ScreenWorld::ScreenWorld()
    : ScreenWorld(Options())
{}

ScreenWorld::ScreenWorld(const Options &options)
    : env(std::make_unique<TestEnvironment>(options.environment))
    , m_toastLog(std::make_unique<ToastLog>())
    , m_instantAnimations(options.instantAnimations)
{
    installAnalytics();
}

void ScreenWorld::installAnalytics()
{
    auto kit = std::make_unique<MemoryAnalytics>();
    // The environment owns the kit. analytics is a raw pointer that stays valid only while this
    // environment is installed, which is why restartApplication calls this again.
    analytics = kit.get();
    env->env().setKit<Analytics>(std::move(kit));
    // setInstant is a static call, so the world's animation choice is applied again with each
    // install.
    Animator::setInstant(m_instantAnimations);
}

void ScreenWorld::restartApplication()
{
    // Open alerts are dismissed before the environment is uninstalled and installed again.
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    env->restartApplication();
    installAnalytics();
}

ScreenWorld::~ScreenWorld()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    // Teardown runs in order: the toast filter, then the environment, then an explicit delivery of
    // DeferredDelete, so objects that teardown passed to deleteLater are freed here.
    m_toastLog.reset();
    env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DevServer &ScreenWorld::server()
{
    return env->server();
}

ShareModel *ScreenWorld::session()
{
    return ShareModel::shareInstance();
}

void ScreenWorld::showRoot(const QString &title)
{
    auto *root = new ViewController;
    if (!title.isEmpty())
        root->setTitle(title);
    showRoot(root);
}

void ScreenWorld::showRoot(ViewController *root)
{
    home = root;
    nav = new NavigationController(home);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    settle(0);
}

void ScreenWorld::settle(qint64 ms)
{
    env->settle(ms);
}

bool ScreenWorld::replies()
{
    // Settles whether or not the replies came. A false result still leaves the queued work run.
    const bool in = env->waitForReplies();
    settle(0);
    return in;
}

void ScreenWorld::logIn(const QString &userId, const QString &password)
{
    const Account *account = server().fixtures().accountById(userId);
    // When the id has no fixture account, QVERIFY2 fails the test and returns before the session
    // is touched. The session receives the md5 digest of the password, not the password itself.
    QVERIFY2(account, qPrintable(QStringLiteral("no fixture user %1").arg(userId)));
    session()->setMuserid(userId);
    session()->setMobile(account->mobile);
    session()->setPasswordWithMd5(NSStringEx::md5(password));
    session()->setOnline(true);
}

bool ScreenWorld::toastShown(const QString &text)
{
    return shownToasts().contains(text);
}

int ScreenWorld::toastCount()
{
    return int(shownToasts().size());
}

QStringList ScreenWorld::toastLog() const
{
    return m_toastLog->texts;
}

void ScreenWorld::clearToastLog()
{
    m_toastLog->texts.clear();
}

QStringList ScreenWorld::takeToastLog()
{
    // std::exchange hands back the texts and leaves an empty list in a single step.
    return std::exchange(m_toastLog->texts, {});
}

QString ScreenWorld::lastToast() const
{
    return m_toastLog->texts.isEmpty() ? QString() : m_toastLog->texts.constLast();
}

AlertView *ScreenWorld::alert()
{
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    // The last entry of visibleAlerts() is taken as the alert shown last. The result is null when
    // no alert shows.
    return alerts.isEmpty() ? nullptr : alerts.constLast();
}

bool ScreenWorld::answerAlert(const QString &message, int index)
{
    AlertView *shown = alert();
    // The message must match exactly. On a mismatch, or with no alert, nothing is clicked.
    if (!shown || shown->message() != message)
        return false;
    shown->clickButton(index);
    return true;
}

void ScreenWorld::tap(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}
