#pragma once

#include "tourguide.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// The tour's gestures in the real application: taps go to the window as the X server would
// deliver them (to whatever is drawn at that point), time is real, and settling waits until
// the application rests: no animation but the toasts' fades, no request on its way, no
// progress overlay.
class QLabel;

// The widgets of class T (named `name`, when one is given) in every window of the
// application: the main window, dialogs and other windows of its own.
template<class T>
QList<T *> everywhere(const QString &name = QString())
{
    QList<T *> found;
    for (QWidget *top : QApplication::topLevelWidgets())
        found << top->findChildren<T *>(name);
    return found;
}

class RealTourist final : public TourGuide
{
public:
    explicit RealTourist(const QString &scratchFolder);

    void settle(qint64 ms = 1000) override;
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000) override;
    // Takes the newer guide database the first home screen offers, so that no later one
    // stops the way with the offer.
    void answerUpdateOffer() override;
    void choosePhoto(const QImage &photo, const std::function<void()> &openPicker) override;
    // Picks the file `file` (listed by its name) in the file dialog that `openPicker` brings
    // up, as the user does.
    void chooseFile(const QString &file, const std::function<void()> &openPicker);

    // Whether the application rests now.
    static bool isIdle();
    // A widget as a fault names it: class, object name and the text it shows.
    static QString describe(const QWidget *widget);
    // What went wrong under the gestures since the last call: a settle that gave up (the
    // application kept busy), a tap that did not land on the control it was meant for
    // (something else lay over it, or it lay outside the window), a toast outside the window
    // or in the way of taps (each toast looked at once, when the application first rests
    // with it).
    QStringList takeFaults();
    // The toasts seen since the last call, with where they lay.
    QStringList takeToasts();

protected:
    void tapAt(QWidget *widget, QPoint pos) override;

private:
    void inspectToasts();
    // Notes the alerts and sheets open now; one open when last noted and gone now went now.
    void watchModals();

    QString m_scratch;
    QStringList m_faults;
    QStringList m_toasts;
    QList<QPointer<QLabel>> m_seenToasts;
    bool m_databaseTaken = false;
    QList<QPointer<QWidget>> m_openModals;
    // Since an alert or a sheet was last seen going.
    QElapsedTimer m_modalGone;
};
