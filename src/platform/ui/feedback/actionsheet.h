#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// A sheet of choices rising from the bottom: a destructive choice first (index 0), the other
// choices, and the cancel choice last. It lies above the screens presented in its window, as
// alerts do; Escape answers it with its cancel choice, or a "取消" choice where it has none.
// As it shows, it takes no click for the platform's double-click interval.
class ActionSheet : public QWidget
{
    Q_OBJECT
public:
    using Completion = std::function<void(int buttonIndex)>;

    ActionSheet(const QString &title,
                const QString &cancelTitle,
                const QString &destructiveTitle,
                const QStringList &otherTitles);
    ~ActionSheet() override;

    void show(QWidget *host = nullptr, Completion completion = {});
    QStringList buttonTitles() const { return m_titles; }
    int cancelButtonIndex() const { return m_hasCancel ? int(m_titles.size()) - 1 : -1; }
    int destructiveButtonIndex() const { return m_hasDestructive ? 0 : -1; }
    void clickButton(int index);
    // The sheets open now, oldest first.
    static QList<ActionSheet *> visibleSheets();

Q_SIGNALS:
    void buttonClicked(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QStringList m_titles;
    bool m_hasCancel = false;
    bool m_hasDestructive = false;
    Completion m_completion;
    QWidget *m_panel = nullptr;
    bool m_done = false;
};
