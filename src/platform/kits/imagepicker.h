#pragma once

#include "platform/ui/viewhelpers.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class Environment;
class QWidget;

// The photo picker: the camera, the photo library or the saved-photos album. Screens create
// one through ImagePicker::create(), set its source and callbacks, and present it; exactly
// one of onFinishPicking and onCancel runs later (never inside present()). A picked file that
// is no picture, a cut-short one, or one larger than a camera's photo, reaches no screen: the
// picker says so in a toast over the view it was presented over (unreadableText()) and ends
// as a cancel. The picker is the caller's to delete (give it a parent); dismiss() runs its
// completion on the scheduler, as the end of a dismissal would.
class ImagePicker : public QObject
{
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    struct PickedImage
    {
        // The picture as it was picked, and as the user edited it (the same here), as stored:
        // ImageUtil::fixOrientation(image, orientation) stands it upright.
        QImage originalImage;
        QImage editedImage;
        ImageOrientation orientation = ImageOrientation::Up;
    };

    // What the user is told of a picked file that cannot be used.
    static QString unreadableText();

    // Through the environment's ImagePickerKit.
    static bool isSourceTypeAvailable(SourceType type);
    static ImagePicker *create(QObject *parent = nullptr);

    explicit ImagePicker(QObject *parent = nullptr);

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    bool isPresented() const { return m_presented; }

    // Shows the picker over the window of `over`.
    void present(QWidget *over, bool animated = true);
    void dismiss(bool animated = true, std::function<void()> completion = {});

    std::function<void(ImagePicker *, const PickedImage &)> onFinishPicking;
    std::function<void(ImagePicker *)> onCancel;

    // The user's answers (kits call these; tests may too). A null image is a picked file that
    // could not be read.
    void finishPicking(const QImage &image, ImageOrientation orientation = ImageOrientation::Up);
    void cancel();

protected:
    virtual void showPicker(QWidget *over) = 0;
    virtual void closePicker() {}

private:
    SourceType m_sourceType = SourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    bool m_presented = false;
    QPointer<QWidget> m_over;
};

// Makes pickers and answers which sources this device has. The default kit picks image files
// with a file dialog; it has no camera.
class ImagePickerKit
{
public:
    virtual ~ImagePickerKit() = default;
    static std::unique_ptr<ImagePickerKit> createDefault(Environment &environment);

    virtual bool isSourceTypeAvailable(ImagePicker::SourceType type) const;
    virtual ImagePicker *createPicker(QObject *parent);
};

// Picks an image file from the pictures folder with a file dialog laid over the application's
// window, offering every picture type the application can decode.
class FileDialogImagePicker final : public ImagePicker
{
    Q_OBJECT
public:
    using ImagePicker::ImagePicker;
    // What a picked file may be: an ordinary camera's photo (a 48-megapixel one is 8,000 ×
    // 6,000 and 10 to 20 MB). Larger ones are refused before anything is decoded.
    static constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;
    static constexpr qint64 MaxPixels = 50'000'000;
    // The shorter side a photo keeps at least when it is read reduced: the screens crop it in
    // a square as wide as the window (320), zoomed in up to three times, and send it at most
    // 280 wide; the photo strip keeps it smaller still.
    static constexpr int ReadShortSide = 960;
    // Reads a picked file as stored, with the orientation its EXIF data gives; a null image
    // when it is no picture, too large, or cut short (PictureStructure::isWhole()). A large
    // photo is read reduced (readSize()).
    static PickedImage readImage(const QString &path);
    // The size a photo stored at `stored` is read at: halved while its shorter side stays at
    // least ReadShortSide (a JPEG decoder halves while it decodes, at a fraction of the time
    // and memory of the whole picture).
    static QSize readSize(const QSize &stored);
    // The dialog's filter: "Pictures (*.jpg *.JPG *.png …)".
    static QString pictureFilter();

protected:
    void showPicker(QWidget *over) override;
    void closePicker() override;

private:
    QPointer<QWidget> m_dialog;
};

// For tests: a kit whose pickers answer with the queued answers in order (a picture, or a
// cancel for a null image) on the scheduler; with none queued a picker waits for the test.
class FakeImagePickerKit final : public ImagePickerKit
{
public:
    bool cameraAvailable = false;
    // A picture as a camera stores it: the bitmap and the way the camera was held.
    void queueImage(const QImage &image, ImageOrientation orientation = ImageOrientation::Up)
    {
        m_answers.push_back({{image, image, orientation}, {}});
    }
    void queueCancel() { m_answers.push_back({}); }
    // A file picked in the library, read as the desktop picker reads it.
    void queueFile(const QString &path) { m_answers.push_back({{}, path}); }

    bool isSourceTypeAvailable(ImagePicker::SourceType type) const override;
    ImagePicker *createPicker(QObject *parent) override;

    // Pickers that were presented, oldest first (those not yet deleted).
    QList<ImagePicker *> presentedPickers() const;
    ImagePicker *lastPicker() const;

private:
    friend class FakeImagePicker;
    struct Answer
    {
        ImagePicker::PickedImage picked;
        QString file;
    };
    std::deque<Answer> m_answers;
    QList<QPointer<ImagePicker>> m_presented;
};
