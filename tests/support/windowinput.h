#pragma once

// Input as the window system hands it to the application: to the window, which gives it to
// whatever it shows at that point (a control, a strip, a layer over them), past every gesture
// on the way. Header only: the real-window driver inside the application uses it too.

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

namespace WindowInput {

// A finger's drag across `widget` from `from` to `to` (its own coordinates) in `steps`
// moves; `between` runs before each move (time passing).
inline void
drag(QWidget *widget, QPoint from, QPoint to, int steps, const std::function<void()> &between)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    if (!window)
        return;
    const auto at = [widget, top](QPoint p) {
        return widget->mapTo(top, p);
    };
    QTest::mousePress(window, Qt::LeftButton, {}, at(from));
    for (int i = 1; i <= steps; ++i) {
        between();
        QTest::mouseMove(window, at(from + (to - from) * i / steps));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
}

// One notch of a plain mouse wheel over the middle of `widget`: `angle` eighths of a degree,
// negative towards the user.
inline void wheel(QWidget *widget, int angle)
{
    QWidget *top = widget->window();
    if (!top->windowHandle())
        return;
    const QPointF at = widget->mapTo(top, widget->rect().center());
    QWheelEvent event(at,
                      top->mapToGlobal(at),
                      QPoint(),
                      QPoint(0, angle),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // Handed over as the window system's own (sendEvent() would mark it as the program's,
    // and Qt passes the program's wheel events on to no parent).
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(top->windowHandle(), &event);
}

// The user's mouse over a window, each event stamped with the time `now` gives (ms, a test's
// manual clock): two clicks stamped within the double-click interval make Qt's own double click
// of them, as two clicks of the window system do (a widget takes press, release, double click,
// release), and clicks further apart none. QTest's own clicks are stamped apart so that they
// never make one.
class TimedMouse
{
public:
    TimedMouse(QWindow *window, std::function<qint64()> now)
        : m_window(window)
        , m_now(std::move(now))
        , m_from(m_now())
        // Past QTest's last click by more than any double-click interval.
        , m_base(QTest::lastMouseTimestamp + 10 * QTest::mouseDoubleClickInterval)
    {}

    // A click at `at`, in the window's own coordinates.
    void click(QPoint at)
    {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }

private:
    void send(QEvent::Type type, QPoint at)
    {
        const int stamp = int(m_base + (m_now() - m_from));
        const bool down = type == QEvent::MouseButtonPress;
        QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, down);
        qt_handleMouseEvent(m_window,
                            at,
                            m_window->mapToGlobal(at),
                            QTestPrivate::qtestMouseButtons,
                            Qt::LeftButton,
                            type,
                            {},
                            stamp);
        // A QTest click after these is none of their double clicks.
        QTest::lastMouseTimestamp
            = qMax(QTest::lastMouseTimestamp, stamp + QTest::mouseDoubleClickInterval);
        QCoreApplication::processEvents();
    }

    QWindow *m_window;
    std::function<qint64()> m_now;
    qint64 m_from;
    qint64 m_base;
};

} // namespace WindowInput
