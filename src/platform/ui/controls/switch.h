#pragma once

#include "platform/ui/animation.h"

#include <QAbstractButton>
#include <QPixmap>

// An on/off switch: a rounded track, light grey when off and in the on colour when on, with
// a white knob; the on and off pictures show on the track beside the knob.
class Switch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);
    void setOnImage(const QPixmap &image);
    void setOffImage(const QPixmap &image);
    void setOnTintColor(const QColor &color)
    {
        m_onTint = color;
        update();
    }
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QPixmap m_onImage;
    QPixmap m_offImage;
    QColor m_onTint = QColor(76, 217, 100);
    qreal m_knob = 0;
    Animator::Id m_slide = 0;
};
