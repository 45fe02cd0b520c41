#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// The progress overlay shown over a view while a service call runs.
class ProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shows an overlay with `text` over `view`; the caller hides it when the call ends.
    static ProgressOverlay *show(QWidget *view, const QString &text);

    QString text() const;
    void hide(bool animated = true);

private:
    explicit ProgressOverlay(QWidget *view, const QString &text);
    QLabel *m_label = nullptr;
};
