#include "platform/kits/imagepicker.h"

#include "platform/kits/boundedimage.h"
#include "platform/kits/picturestructure.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/fillparent.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcPicker, "zor.platform.picker")

QString ImagePicker::unreadableText()
{
    return QStringLiteral("无法读取该图片");
}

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
    m_over = over;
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
        // The screen closes the picker as after a cancel, and changes nothing; the user is
        // told why over it.
        const QPointer<QWidget> over = m_over;
        cancel();
        if (over)
            Toast::show(over, unreadableText());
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
    if (!info.isFile() || info.size() > MaxFileBytes) {
        qCInfo(lcPicker) << "picked file is missing or has more than" << MaxFileBytes << "bytes";
        return {};
    }
    // Read once: checked whole, then decoded from these bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcPicker) << "picked file cannot be read, error" << file.error();
        return {};
    }
    QByteArray bytes = file.read(MaxFileBytes + 1);
    file.close();
    if (bytes.size() > MaxFileBytes) {
        qCInfo(lcPicker) << "picked file has more than" << MaxFileBytes << "bytes";
        return {};
    }
    // A cut-short photo would decode in part, the rest grey, with no error.
    if (!PictureStructure::isWhole(bytes)) {
        qCInfo(lcPicker) << "picked picture is cut short";
        return {};
    }
    // Its colour tables whole, so that no pixel shows what memory held.
    QBuffer buffer;
    buffer.setData(PictureStructure::forReader(bytes));
    buffer.open(QIODevice::ReadOnly);
    // The type is told by the content, whatever the file is named.
    QImageReader reader(&buffer);
    // The screens turn the picture upright themselves, as they do a camera's.
    reader.setAutoTransform(false);
    // The header says how large the picture is: nothing is decoded before it is checked. Read
    // whole, a camera's photo would take more than the process lets one picture take.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() > MaxPixels) {
            qCInfo(lcPicker) << "picked picture has more than" << MaxPixels << "pixels";
            return {};
        }
        if (const QSize size = readSize(stored); size != stored)
            reader.setScaledSize(size);
    }
    const QImage image = BoundedImage::readCleared(reader);
    if (image.isNull()) {
        qCInfo(lcPicker) << "picked file is no picture:" << reader.errorString();
        return {};
    }
    return {image, image, orientationOf(reader.transformation())};
}

QSize FileDialogImagePicker::readSize(const QSize &stored)
{
    QSize size = stored;
    for (int divisor = 2;; divisor *= 2) {
        // A whole fraction: the decoder scales by it as it decodes.
        const QSize smaller(stored.width() / divisor, stored.height() / divisor);
        if (qMin(smaller.width(), smaller.height()) < ReadShortSide)
            return size;
        size = smaller;
    }
}

QString FileDialogImagePicker::pictureFilter()
{
    // Every type the image readers take, by each name its files go by, in either case:
    // cameras name their photos "IMG_0001.JPG".
    QStringList patterns;
    const auto add = [&patterns](const QString &suffix) {
        patterns << QStringLiteral("*.") + suffix.toLower()
                 << QStringLiteral("*.") + suffix.toUpper();
    };
    const QMimeDatabase mimeTypes;
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        for (const QString &suffix :
             mimeTypes.mimeTypeForName(QString::fromLatin1(type)).suffixes())
            add(suffix);
    }
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        add(QString::fromLatin1(format));
    patterns.removeDuplicates();
    return tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

namespace {
// Fits the dialog into a phone's width: one column of names, no side bar of places, no
// buttons that only a desktop needs.
void fitToPhone(QFileDialog *dialog)
{
    dialog->setViewMode(QFileDialog::List);
    for (const char *name : {"sidebar",
                             "lookInLabel",
                             "newFolderButton",
                             "detailModeButton",
                             "listModeButton",
                             "fileNameLabel",
                             "fileTypeLabel"}) {
        if (auto *widget = dialog->findChild<QWidget *>(QString::fromLatin1(name)))
            widget->hide();
    }
    for (const char *name : {"lookInCombo", "fileNameEdit", "fileTypeCombo"}) {
        if (auto *combo = dialog->findChild<QWidget *>(QString::fromLatin1(name))) {
            combo->setMinimumWidth(0);
            combo->setSizePolicy(QSizePolicy::Ignored, combo->sizePolicy().verticalPolicy());
        }
    }
    // Its list of matching names would open as a window of its own below the field, past the
    // phone's bottom: the list of files above already shows them.
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setCompleter(nullptr);
    // The hidden labels' column takes nothing; the fields take the width.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->setColumnStretch(1, 1);
    dialog->setMinimumSize(0, 0);
}
} // namespace

void FileDialogImagePicker::showPicker(QWidget *over)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QWidget *window = over ? over->window() : nullptr;
    auto *dialog = new QFileDialog(window,
                                   sourceType() == SourceType::SavedPhotosAlbum ? tr("Saved photos")
                                                                                : tr("Photos"),
                                   folder);
    // Qt's own dialog, laid inside the application's window like a screen of its own: the
    // desktop's would open a window larger than the phone-sized one, its buttons outside it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({pictureFilter()});
    // The types' list is longer than a phone's width: the field names the filter alone.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    fitToPhone(dialog);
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
    if (!window) {
        dialog->open();
        return;
    }
    dialog->setWindowFlags(Qt::Widget);
    // A window fills its background itself; a widget inside one does not, unless asked.
    dialog->setAutoFillBackground(true);
    fillParent(dialog);
    // Presented over the window's screens, beneath its open alerts and sheets: it takes the
    // keys until it is answered, unless an alert is on top. It enters before it shows, while
    // the focus is still where the user was.
    ModalStack::enter(dialog, ModalStack::Layer::Screen);
    connect(dialog, &QDialog::finished, dialog, [dialog] { ModalStack::leave(dialog); });
    dialog->show();
    // The keys go to the file name as it opens, also those typed while a sheet slides away.
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setFocus(Qt::OtherFocusReason);
    else
        dialog->setFocus();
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
        const FakeImagePickerKit::Answer answer = m_kit->m_answers.front();
        m_kit->m_answers.pop_front();
        Environment::current().scheduler().after(0, this, [this, answer] {
            if (!answer.file.isEmpty()) {
                const PickedImage read = FileDialogImagePicker::readImage(answer.file);
                finishPicking(read.originalImage, read.orientation);
            } else if (answer.picked.originalImage.isNull()) {
                cancel();
            } else {
                finishPicking(answer.picked.originalImage, answer.picked.orientation);
            }
        });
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
