#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

// An image in a view, placed by its content mode; or a remote image with a placeholder. It
// turns with the view's rotation (ViewProps).
class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QPixmap &image, QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    // Clips the picture to its bounds with rounded corners (half the side: a circle), with a
    // smooth edge.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    // How soon a picture the image loader keeps is decoded: at once, or once the window's
    // first frame is up (for a view that frame does not show). A picture still to fetch is
    // asked for at once either way.
    enum class Decode { Now, AfterFirstFrame };
    // Shows `placeholder`, then the image at `url` once the image loader has it. `cover`: the
    // device pixels an aspect-filled view shows it over, the size it is decoded at.
    void setImageUrl(const QUrl &url,
                     const QPixmap &placeholder = {},
                     const QSize &cover = {},
                     Decode decode = Decode::Now);
    QUrl imageUrl() const { return m_url; }
    QSize sizeHint() const override;
    // Where the image lands inside the view.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    ContentMode m_mode = ContentMode::ScaleToFill;
    QUrl m_url;
    qreal m_cornerRadius = 0;
};
