#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"
#include "tourguide.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class FakeImagePickerKit;
class QWidget;

// The launched application against the local service, as the user finds it: every screen
// registered as the application registers them, the gates wired, the fixture user's stored
// login (the home screen logs in with it) and a gesture lock with the user's pattern. Time is
// the test environment's manual clock. A screen world holds the environment and settles; the
// application makes its own window, so the world shows no root of its own.
class TourWorld final : public TourGuide
{
public:
    // Launches the application; the first launch shows the introduction.
    explicit TourWorld(bool firstLaunch);
    ~TourWorld() override;

    TestEnvironment &env() { return *m_world->env; }

    // Lets transitions, replies and what they start run; `ms` on the manual clock.
    void settle(qint64 ms = 1000) override;
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000) override;
    void answerUpdateOffer() override;
    // The album hands the picker `photo`.
    void choosePhoto(const QImage &photo, const std::function<void()> &openPicker) override;
    // Whether settling waits for the replies on their way (not while the service holds them).
    void setWaitForReplies(bool wait) { m_waitForReplies = wait; }

    FakeImagePickerKit *picker = nullptr;

protected:
    void tapAt(QWidget *widget, QPoint pos) override;

private:
    std::unique_ptr<ScreenWorld> m_world;
    bool m_waitForReplies = true;
};

// What a screen looks like in the window, for the checks of every stop.
namespace ScreenCheck {
// The share of the screen's area that differs from its most common colour, in 0..1.
double drawnShare(const QImage &window, const QRect &area);
// Visible controls (buttons, fields, texts) of `screen` that reach outside the window, as
// "ClassName 'text' at x,y w×h". Controls in a scrolling view may run past the bottom.
QStringList outsideWindow(QWidget *window, QWidget *screen);
} // namespace ScreenCheck
