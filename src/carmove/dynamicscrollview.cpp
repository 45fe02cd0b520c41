#include "dynamicscrollview.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/viewhelpers.h"

#include <QFile>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// The file name a photo view shows; empty for the add button and for bundle pictures.
const char *const kFileNameProperty = "photoFileName";

QString fileNameOf(const QWidget *view)
{
    return view ? view->property(kFileNameProperty).toString() : QString();
}

} // namespace

DynamicScrollView::DynamicScrollView(const QStringList &images, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dynamicScrollView"));
    m_scrollView = new ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("photoScroll"));
    m_container = m_scrollView->contentView();

    for (const QString &name : images)
        m_imageViews.append(makePhotoView(ImageUtil::pixmapNamed(name)));

    m_addBtn = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("addBtn")), m_container);
    m_addBtn->setObjectName(QStringLiteral("addBtn"));
    m_addBtn->setProperty("tag", AddButtonTag);
    auto *tap = new TapGestureRecognizer(m_addBtn);
    tap->addAction([this](GestureRecognizer *) {
        if (m_delegate)
            m_delegate->addImages();
    });
    tap->attach(m_addBtn);
    m_imageViews.append(m_addBtn);
    createImageViews();
}

ImageView *DynamicScrollView::makePhotoView(const QPixmap &picture)
{
    auto *photo = new ImageView(picture, m_container);
    photo->setObjectName(QStringLiteral("photo"));
    auto *press = new LongPressGestureRecognizer(photo);
    press->addAction([this](GestureRecognizer *recognizer) { longAction(recognizer); });
    press->attach(photo);

    auto *badge = new QPushButton(photo);
    badge->setObjectName(QStringLiteral("deleteBadge"));
    badge->setFlat(true);
    badge->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("erroricon"))));
    badge->setIconSize(QSize(25, 25));
    badge->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    badge->setFixedSize(25, 25);
    connect(badge, &QPushButton::clicked, this, [this, badge] { deleteAction(badge); });
    photo->show();
    return photo;
}

void DynamicScrollView::addImageView(const QString &fileName)
{
    ShareModel::shareInstance()->uploadFileList().append(fileName);
    // A file that cannot be read still gives its view (without a picture) and its name.
    const QPixmap picture(NSHelper::readDocumentsWithFileName(fileName));
    ImageView *photo = makePhotoView(picture);
    photo->setProperty(kFileNameProperty, fileName);
    m_imageViews.prepend(photo);
    createImageViews();
}

void DynamicScrollView::deleteListedPhotos()
{
    QStringList &list = ShareModel::shareInstance()->uploadFileList();
    for (const QString &name : std::as_const(list)) {
        // Only names of the upload folder itself: a path never reaches another folder.
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")
            && name != QLatin1String("."))
            QFile::remove(NSHelper::readDocumentsWithFileName(name));
    }
    list.clear();
}

void DynamicScrollView::removeAllImage()
{
    deleteListedPhotos();
    const QList<QWidget *> views = imageViews();
    for (QWidget *view : views) {
        if (view != m_addBtn)
            takeOut(view);
    }
    createImageViews();
}

void DynamicScrollView::removeImageNamed(const QString &fileName)
{
    ShareModel::shareInstance()->uploadFileList().removeOne(fileName);
    const QList<QWidget *> views = imageViews();
    for (QWidget *view : views) {
        if (view != m_addBtn && fileNameOf(view) == fileName)
            takeOut(view);
    }
    createImageViews();
}

void DynamicScrollView::takeOut(QWidget *view)
{
    m_imageViews.removeAll(view);
    view->hide();
    view->deleteLater();
}

QList<QWidget *> DynamicScrollView::imageViews() const
{
    QList<QWidget *> views;
    for (const QPointer<QWidget> &view : m_imageViews) {
        if (view)
            views.append(view);
    }
    return views;
}

QWidget *DynamicScrollView::addBtn() const
{
    return m_addBtn;
}

QStringList DynamicScrollView::photoFileNames() const
{
    QStringList names;
    for (QWidget *view : imageViews()) {
        const QString name = fileNameOf(view);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QAbstractButton *DynamicScrollView::badge(QWidget *photo)
{
    return photo ? photo->findChild<QAbstractButton *>(QStringLiteral("deleteBadge")) : nullptr;
}

int DynamicScrollView::indexOfPoint(QPointF point, const QWidget *except) const
{
    const QList<QWidget *> views = imageViews();
    for (int i = 0; i < views.size(); ++i) {
        if (views.at(i) != except && QRectF(views.at(i)->geometry()).contains(point))
            return i;
    }
    return -1;
}

void DynamicScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    createImageViews();
}

void DynamicScrollView::createImageViews()
{
    m_scrollView->setGeometry(rect());
    const QList<QWidget *> views = imageViews();
    if (views.isEmpty())
        return;
    // Square slots as wide as the strip is high, 5 apart and 5 in from the edges.
    const int side = height();
    int x = 5;
    for (QWidget *view : views) {
        view->setGeometry(x, 5, side, std::max(0, side - 10));
        if (QAbstractButton *b = badge(view))
            b->move(view->width() - b->width(), 0);
        x += side + 5;
    }
    m_scrollView->setContentSize(QSizeF(views.constLast()->geometry().right() + 1, side));
    m_addBtn->setVisible(views.size() < MaxViews);
}

void DynamicScrollView::deleteAction(QAbstractButton *badge)
{
    m_isDeleting = true;
    QWidget *photo = badge->parentWidget();
    if (!photo || !m_imageViews.contains(photo))
        return;
    // The file stays: only the owner or removeAllImage deletes files.
    ShareModel::shareInstance()->uploadFileList().removeOne(fileNameOf(photo));
    photo->setProperty(kFileNameProperty, QString());
    badge->setEnabled(false);
    QPointer<DynamicScrollView> self(this);
    QPointer<QWidget> shrinking(photo);
    ViewAnimation({AnimationMs})
        .transform(photo, QTransform::fromScale(0.01, 0.01))
        .start([self, shrinking](bool) {
            if (!self)
                return;
            if (shrinking)
                self->takeOut(shrinking);
            self->createImageViews();
        });
}

void DynamicScrollView::longAction(GestureRecognizer *recognizer)
{
    QWidget *pressed = recognizer->view();
    if (!pressed)
        return;
    switch (recognizer->state()) {
    case GestureRecognizer::Began:
        m_startPoint = recognizer->locationInView(pressed);
        m_originPoint = QRectF(pressed->geometry()).center();
        m_isDeleting = !m_isDeleting;
        pressed->raise();
        ViewAnimation({AnimationMs}).transform(pressed, QTransform::fromScale(1.1, 1.1)).start();
        for (QWidget *view : imageViews()) {
            if (QAbstractButton *b = badge(view))
                b->setVisible(m_isDeleting);
        }
        break;
    case GestureRecognizer::Changed: {
        const QPointF moved = recognizer->locationInView(pressed) - m_startPoint;
        const QPointF centre = QRectF(pressed->geometry()).center() + moved;
        pressed->move((centre - QPointF(pressed->width(), pressed->height()) / 2).toPoint());
        const int index = indexOfPoint(centre, pressed);
        if (index < 0) {
            m_isContain = false;
            break;
        }
        QWidget *other = imageViews().at(index);
        const int from = int(m_imageViews.indexOf(pressed));
        const QPointF otherCentre = QRectF(other->geometry()).center();
        const auto frameAt = [](QWidget *view, QPointF c) {
            return QRect((c - QPointF(view->width(), view->height()) / 2).toPoint(), view->size());
        };
        ViewAnimation({AnimationMs})
            .frame(pressed, frameAt(pressed, otherCentre))
            .frame(other, frameAt(other, m_originPoint))
            .start();
        m_originPoint = otherCentre;
        m_isContain = true;
        m_imageViews.swapItemsAt(from, int(m_imageViews.indexOf(other)));
        break;
    }
    case GestureRecognizer::Ended: {
        ViewAnimation animation({AnimationMs});
        animation.transform(pressed, QTransform());
        if (!m_isContain) {
            animation.frame(
                pressed,
                QRect((m_originPoint - QPointF(pressed->width(), pressed->height()) / 2).toPoint(),
                      pressed->size()));
        }
        animation.start();
        break;
    }
    default:
        break;
    }
}
