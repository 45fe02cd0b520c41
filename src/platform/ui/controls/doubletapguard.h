#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

class QAbstractButton;
class QObject;

// A double tap is one tap. A button whose title flips at the tap (start to end) would take
// the second tap of a double tap for the opposite action; a tap that comes within the
// platform's double-click interval of the last one acted on is no new action. The time is the
// environment's clock.
class DoubleTapGuard
{
public:
    // True for a tap that is a new action (the interval counts from it), false for the second
    // tap of a double tap.
    bool take();

    // Runs `action` on the taps of `button` that are new actions, while `context` exists.
    static void
    connect(QAbstractButton *button, const QObject *context, std::function<void()> action);

private:
    std::optional<QDateTime> m_acted;
};
