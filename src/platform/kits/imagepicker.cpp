#include "platform/kits/imagepicker.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcPicker, "zor.platform.picker")

bool ImagePicker::isSourceTypeAvailable(SourceType type)
{
    return Environment::current().kit<ImagePickerKit>().isSourceTypeAvailable(type);
}

ImagePicker *ImagePicker::create(QObject *parent)
{
    return Environment::current().kit<ImagePickerKit>().createPicker(parent);
}

ImagePicker::ImagePicker(QObject *parent)
    : QObject(parent)
{}

void ImagePicker::present(QWidget *over, bool animated)
{
    Q_UNUSED(animated)
    if (m_presented)
        return;
    m_presented = true;
    showPicker(over);
}

void ImagePicker::dismiss(bool animated, std::function<void()> completion)
{
    Q_UNUSED(animated)
    if (m_presented) {
        m_presented = false;
        closePicker();
    }
    if (completion)
        Environment::current().scheduler().after(0, this, std::move(completion));
}

void ImagePicker::finishPicking(const QImage &image, ImageOrientation orientation)
{
    if (!m_presented)
        return;
    if (image.isNull()) {
        cancel();
        return;
    }
    if (onFinishPicking)
        onFinishPicking(this, PickedImage{image, image, orientation});
}

void ImagePicker::cancel()
{
    if (!m_presented)
        return;
    if (onCancel)
        onCancel(this);
    else
        dismiss(true);
}

// ---- the default kit ----

std::unique_ptr<ImagePickerKit> ImagePickerKit::createDefault(Environment &)
{
    return std::make_unique<ImagePickerKit>();
}

bool ImagePickerKit::isSourceTypeAvailable(ImagePicker::SourceType type) const
{
    // The desktop picks files; taking a photo is not offered.
    return type != ImagePicker::SourceType::Camera;
}

ImagePicker *ImagePickerKit::createPicker(QObject *parent)
{
    return new FileDialogImagePicker(parent);
}

namespace {
// The orientation of a stored bitmap from the turn and flip the file asks for.
ImageOrientation orientationOf(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        return ImageOrientation::UpMirrored;
    case QImageIOHandler::TransformationFlip:
        return ImageOrientation::DownMirrored;
    case QImageIOHandler::TransformationRotate180:
        return ImageOrientation::Down;
    case QImageIOHandler::TransformationRotate90:
        return ImageOrientation::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return ImageOrientation::RightMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return ImageOrientation::LeftMirrored;
    case QImageIOHandler::TransformationRotate270:
        return ImageOrientation::Left;
    default:
        return ImageOrientation::Up;
    }
}
} // namespace

ImagePicker::PickedImage FileDialogImagePicker::readImage(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileBytes)
        return {};
    QImageReader reader(path);
    // The screens turn the picture upright themselves, as they do a camera's.
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCInfo(lcPicker) << "picked file is no picture:" << reader.errorString();
        return {};
    }
    return {image, image, orientationOf(reader.transformation())};
}

void FileDialogImagePicker::showPicker(QWidget *over)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto *dialog = new QFileDialog(over ? over->window() : nullptr,
                                   sourceType() == SourceType::SavedPhotosAlbum ? tr("Saved photos")
                                                                                : tr("Photos"),
                                   folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({QStringLiteral("image/jpeg"),
                                QStringLiteral("image/png"),
                                QStringLiteral("image/bmp"),
                                QStringLiteral("image/gif")});
    m_dialog = dialog;
    QPointer<FileDialogImagePicker> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &path) {
        if (!self)
            return;
        const PickedImage picked = readImage(path);
        self->finishPicking(picked.originalImage, picked.orientation);
    });
    connect(dialog, &QFileDialog::rejected, this, [self] {
        if (self)
            self->cancel();
    });
    dialog->open();
}

void FileDialogImagePicker::closePicker()
{
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->close();
    }
}

// ---- the fake kit ----

class FakeImagePicker final : public ImagePicker
{
public:
    FakeImagePicker(FakeImagePickerKit *kit, QObject *parent)
        : ImagePicker(parent)
        , m_kit(kit)
    {}

protected:
    void showPicker(QWidget *) override
    {
        m_kit->m_presented.append(this);
        if (m_kit->m_answers.empty())
            return;
        const PickedImage answer = m_kit->m_answers.front();
        m_kit->m_answers.pop_front();
        Environment::current().scheduler().after(
            0, this, [this, answer] { finishPicking(answer.originalImage, answer.orientation); });
    }

private:
    FakeImagePickerKit *m_kit;
};

bool FakeImagePickerKit::isSourceTypeAvailable(ImagePicker::SourceType type) const
{
    return type != ImagePicker::SourceType::Camera || cameraAvailable;
}

ImagePicker *FakeImagePickerKit::createPicker(QObject *parent)
{
    return new FakeImagePicker(this, parent);
}

QList<ImagePicker *> FakeImagePickerKit::presentedPickers() const
{
    QList<ImagePicker *> list;
    for (const auto &p : m_presented) {
        if (p)
            list.append(p);
    }
    return list;
}

ImagePicker *FakeImagePickerKit::lastPicker() const
{
    const auto list = presentedPickers();
    return list.isEmpty() ? nullptr : list.last();
}
