#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QString>

class ImageView;
class QLabel;

// A feature button of the home grid: a round picture at the left and a grey title beside it,
// white, grey while pressed.
class KvFDBtn : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int ImageSide = 30;
    static constexpr int ImageLeft = 20;
    static constexpr int TitleGap = 5;

    explicit KvFDBtn(QWidget *parent = nullptr);

    // Shows the picture with its corners rounded (roundedPicture).
    void setImage(const QPixmap &image);
    // Shows a picture already rounded by roundedPicture.
    void setRoundedImage(const QImage &rounded);
    // The picture as the button shows it: drawn into the button's picture square with its
    // corners rounded to a circle, at the picture's pixel ratio. On any thread.
    static QImage roundedPicture(const QImage &image);
    void setTitle(const QString &title);

    ImageView *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_Titlab; }
    // The background now: white, or grey while pressed.
    QColor currentBackground() const;

    // The title's size: 14 on a screen whose longer side is 568 points, else 16.
    static int titleFontSize(const QSize &screen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *m_imageView = nullptr;
    QLabel *m_Titlab = nullptr;
};
