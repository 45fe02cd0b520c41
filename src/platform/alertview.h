#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// A modal alert over the application window: title, message, a cancel button and other
// buttons. The pressed button's index reaches the completion: the cancel button is 0, the
// others follow from 1 in the order given (without a cancel button they start at 0).
class AlertView : public QWidget
{
    Q_OBJECT
public:
    using Completion = std::function<void(int buttonIndex)>;

    AlertView(const QString &title, const QString &message, const QString &cancelTitle,
              const QStringList &otherTitles);

    // Shows the alert over `host`'s window (the active window when null).
    void show(QWidget *host = nullptr, Completion completion = {});
    static AlertView *show(const QString &title, const QString &message, const QString &cancelTitle,
                           const QStringList &otherTitles, Completion completion = {},
                           QWidget *host = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelTitle.isEmpty() ? -1 : 0; }
    // Presses a button as the user would.
    void clickButton(int index);

    // The alerts currently shown, oldest first (for tests and for closing them on background).
    static QList<AlertView *> visibleAlerts();

Q_SIGNALS:
    void buttonClicked(int index);

private:
    QString m_title;
    QString m_message;
    QString m_cancelTitle;
    QStringList m_buttonTitles;
    Completion m_completion;
    bool m_done = false;
};
