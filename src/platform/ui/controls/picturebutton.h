#pragma once

#include <QPushButton>

// A button that is only its picture: the icon at its icon size, centred, and no frame or
// background in any state.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
