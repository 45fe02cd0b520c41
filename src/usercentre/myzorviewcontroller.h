#pragma once

#include "shell/baseviewcontroller.h"

#include "platform/kits/imagepicker.h"
#include "platform/ui/imagecropper.h"

#include <QPushButton> // the cropper keeps guarded pointers to its buttons

#include <optional>

class ImageView;
class QLabel;
class TableView;
class TextField;

// The user centre "我的众安行": the user's avatar, name, mobile number and certification,
// and eight rows to the user's own records and account changes. The avatar is changed here:
// a photo is picked, cropped to a square, shrunk and uploaded.
class MyZORViewController : public BaseViewController, public ImageCropperDelegate
{
    Q_OBJECT
public:
    explicit MyZORViewController(QObject *parent = nullptr);

    // The row titles, in order.
    static QStringList rowTitles();
    // The picture source of the photo sheet's button `index`, with or without a camera; none
    // for "取消".
    static std::optional<ImagePicker::SourceType> pickerSource(bool cameraAvailable, int index);

    // What a tap on row `row` does.
    void openRow(int row);
    // Offers the photo sources for a new avatar.
    void changeHeader();

    TableView *tableview() const { return m_tableview; }
    QWidget *Headerview();
    ImageView *userImage() const { return m_userImage; }
    QLabel *userName() const { return m_userName; }
    QLabel *mobile() const { return m_mobile; }
    TextField *textfield() const { return m_textfield; }

    void imageCropperDidFinish(ImageCropViewController *cropper, const QImage &image) override;
    void imageCropperDidCancel(ImageCropViewController *cropper) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillHeader();
    void placeCertificationLine();
    void pickPhoto(ImagePicker::SourceType source);
    void showCropper(const QImage &image);
    void uploadAvatar(const QImage &image);

    TableView *m_tableview = nullptr;
    QWidget *m_header = nullptr;
    ImageView *m_userImage = nullptr;
    QLabel *m_userName = nullptr;
    QLabel *m_mobile = nullptr;
    QWidget *m_strip = nullptr;
    TextField *m_textfield = nullptr;
};
