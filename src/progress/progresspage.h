#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class TextField;

// The root view of the progress screens: white, optionally with the picture "zz_background"
// stretched over it, and the screen's own layout run on every resize (the tab container and
// the navigation controller size it after it is made).
class ProgressPage final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressPage(bool picture);

    void setLayoutBlock(std::function<void(const QSize &size)> layout);
    // The exit-entry queries' placeholder: the bold system font of 14 points.
    static void setBoldPlaceholder(TextField *field);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_picture;
    std::function<void(const QSize &)> m_layout;
};
