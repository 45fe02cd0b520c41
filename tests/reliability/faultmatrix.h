#pragma once

#include "testenvironment.h"

#include "core/servicecall.h"

#include <QAbstractButton>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

class DevServer;

// The rows of the fault matrix: one per "app/" call the client makes. Each row opens its
// screen in the test world of its area and returns what the user then does to make the call.

namespace FaultMatrix {

inline const QString RefusalCode = QStringLiteral("9876");
inline const QString RefusalMessage = QStringLiteral("服务暂停，请稍后再试");

// Where a row's screen runs: one of the areas' test worlds (each owns its TestEnvironment),
// kept alive for the cell and dropped with it.
class Stage
{
public:
    Stage() = default;
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;
    ~Stage() { m_world.reset(); }

    template<class World, class... Args>
    World &make(Args &&...args)
    {
        auto world = std::make_shared<World>(std::forward<Args>(args)...);
        m_world = world;
        m_env = world->env.get();
        return *world;
    }

    bool ready() const { return m_env != nullptr; }
    TestEnvironment &env() const { return *m_env; }
    DevServer &server() const { return m_env->server(); }

    // Lets transitions, queued events and closed screens finish; moves the clock by `ms`.
    void settle(qint64 ms = 1000) const
    {
        m_env->settle(ms);
    }

    // Lets every reply on its way arrive and what it starts run, without moving the clock.
    // Replies at the size cap take a while to arrive under the sanitizers on a busy two-core
    // machine: the wait ends as soon as they are in, so it may be long.
    void settleReplies() const
    {
        QVERIFY(m_env->waitForReplies(30000));
        m_env->runQueued();
    }

private:
    std::shared_ptr<void> m_world;
    TestEnvironment *m_env = nullptr;
};

// What a row's screen shows for each kind of fault; an empty text: nothing at all.
struct Texts
{
    QString refusal = RefusalMessage; // the reply's own message
    QString refusalWithoutMessage = ServiceCall::serverErrorText();
    QString failure = ServiceCall::serverErrorText();
    QString timeout = ServiceCall::serverErrorText();
    QString noNetwork = ServiceCall::noNetworkText();
    // A refusal, or a failed call, shows in an alert of the screen instead of a toast.
    bool refusalInAlert = false;
    bool failureInAlert = false;
    // The call does not look at the network flag: without a network it goes out and fails.
    bool sentWithoutNetwork = false;

    static Texts failingWith(const QString &text)
    {
        Texts t;
        t.failure = t.timeout = text;
        return t;
    }
    Texts refusingWith(const QString &text) const
    {
        Texts t = *this;
        t.refusal = t.refusalWithoutMessage = text;
        return t;
    }
    // Calls the user never hears of, whatever becomes of them.
    static Texts silent()
    {
        Texts t;
        t.refusal = t.refusalWithoutMessage = t.failure = t.timeout = t.noNetwork = QString();
        t.sentWithoutNetwork = true;
        return t;
    }
};

using Trigger = std::function<void()>;

// One call: `open` builds the screen as far as just before the call (the form filled in) and
// returns what the user then does to make it.
struct Row
{
    QString call; // "user_login" for "app/user_login"
    QString screen;
    std::function<Trigger(Stage &)> open;
    Texts texts = {};
    // Files the user's own action writes before the call goes (a picked photo): a cell
    // leaves them out of the files it expects unchanged.
    QStringList ownFiles = {};
};

// What a row's opener returns when its screen did not get ready: nothing to trigger, and a
// line in the test's output that says which step failed.
inline Trigger notReady(const char *step)
{
    qWarning("the row's screen is not ready: %s", step);
    return {};
}

inline void tap(QWidget *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QList<Row> shellRows();
QList<Row> homeRows();
QList<Row> appointmentRows();
QList<Row> progressRows();
QList<Row> userCentreRows();
QList<Row> carMoveRows();
QList<Row> mapRows();
QList<Row> guideRows();

} // namespace FaultMatrix
