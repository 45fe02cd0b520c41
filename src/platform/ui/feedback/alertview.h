#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class AlertView;
class QLabel;
class QPushButton;

// The delegate form of an alert: told which button was pressed.
class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex) = 0;
};

// A modal alert over the application window: title, message, a cancel button and other
// buttons. The pressed button's index reaches the completion: the cancel button is 0, the
// others follow from 1 in the order given (without a cancel button they start at 0).
//
// A custom content view can stand in place of the message, and typed buttons may have their
// own action and keep the alert open (a form inside an alert that checks its input).
//
// One alert shows at a time: an alert shown while another is open covers it, and the one
// beneath waits, hidden and as it was, until the one above is answered, dismissed or
// deleted; then it shows again. Alerts lie above the screens presented in their window.
//
// Return presses the button that answers the alert: its only one, or the one that checks a
// form inside it (the one button that keeps the alert open). Escape presses the cancel
// button, or a "取消" button where there is none.
//
// As it shows (or shows again), it takes no click for the platform's double-click interval.
class AlertView : public QWidget
{
    Q_OBJECT
public:
    using Completion = std::function<void(int buttonIndex)>;
    enum class ButtonType { Cancel, Default, Destructive };

    AlertView(const QString &title,
              const QString &message,
              const QString &cancelTitle,
              const QStringList &otherTitles);
    ~AlertView() override;

    // Shows the alert over `host`'s window (the active window when null). A completion
    // given here replaces the one attached before; none keeps it.
    void show(QWidget *host = nullptr, Completion completion = {});
    static AlertView *show(const QString &title,
                           const QString &message,
                           const QString &cancelTitle,
                           const QStringList &otherTitles,
                           Completion completion = {},
                           QWidget *host = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const;
    int cancelButtonIndex() const { return m_cancelTitle.isEmpty() ? -1 : 0; }
    // The button Return presses; -1 when none.
    int returnButtonIndex() const;
    // Presses a button as the user would.
    void clickButton(int index);
    // Closes the alert without a button (nothing is reported); one it covered shows again.
    void dismiss();
    // Shown and not yet answered, dismissed or deleted: the alert on top, or one that waits
    // beneath it (hidden, but still open).
    bool isOpen() const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }

    // Replaces the message; the alert owns the view. The view keeps the width it has when
    // the alert is first shown; the alert widens to hold it.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    // Adds a button after the others; returns its index. A button that does not dismiss runs
    // its action and leaves the alert open (nothing reaches the completion then).
    int addButton(const QString &title,
                  ButtonType type,
                  std::function<void()> action = {},
                  bool dismisses = true);
    QPushButton *button(int index) const;

    // The alerts open now, oldest first: the last one shows, the others wait beneath it (for
    // tests, for closing them all, for not asking the same twice).
    static QList<AlertView *> visibleAlerts();

Q_SIGNALS:
    void buttonClicked(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Button
    {
        QString title;
        ButtonType type;
        std::function<void()> action;
        bool dismisses;
        QPointer<QPushButton> widget;
    };
    // A plain alert's box, and the inset of its texts and buttons.
    static constexpr int BoxWidth = 270;
    static constexpr int TextInset = 16;

    void build();
    // Shows this alert where it lies in its window.
    void reveal();
    // Takes this alert off the open ones; the one beneath shows again if this one showed.
    void withdraw();
    QString m_title;
    QString m_message;
    QString m_cancelTitle;
    QList<Button> m_buttons;
    Completion m_completion;
    AlertViewDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_contentView;
    int m_tag = 0;
    bool m_done = false;
    bool m_built = false;
};
