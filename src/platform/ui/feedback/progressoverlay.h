#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// The progress overlay shown over a view while a service call runs. It takes the touches
// meant for the view below while it shows.
class ProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FadeMs = 300;

    // Shows an overlay with `text` over `view`; the caller hides it when the call ends.
    static ProgressOverlay *show(QWidget *view, const QString &text);
    // The overlays shown over `view` now.
    static QList<ProgressOverlay *> overlaysOn(const QWidget *view);

    QString text() const;
    void setText(const QString &text);
    // Hides the overlay (fading out when animated) and deletes it.
    void hide(bool animated = true);
    // True once hide() was called: the overlay is fading out or about to go.
    bool isHiding() const { return m_hiding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit ProgressOverlay(QWidget *view, const QString &text);
    QLabel *m_label = nullptr;
    bool m_hiding = false;
    int m_spin = 0;
};
