#include "doubletapguard.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QAbstractButton>
#include <QApplication>

#include <memory>

bool DoubleTapGuard::take()
{
    const QDateTime now = Environment::current().clock().now();
    if (m_acted) {
        // A clock set back makes no tap of the past count as the first of a double tap.
        const qint64 since = m_acted->msecsTo(now);
        if (since >= 0 && since < QApplication::doubleClickInterval())
            return false;
    }
    m_acted = now;
    return true;
}

void DoubleTapGuard::connect(QAbstractButton *button,
                             const QObject *context,
                             std::function<void()> action)
{
    auto guard = std::make_shared<DoubleTapGuard>();
    QObject::connect(button, &QAbstractButton::clicked, context, [guard, action] {
        if (guard->take() && action)
            action();
    });
}
