/*
 * Lays out a horizontal strip of photo views and an add button inside a scroll view and keeps the
 * session's upload list in step with it. Each view's end place (centre, size, scale) lives in
 * m_places, and present draws it there plus whatever its running animations still add.
 * createImageViews recomputes every slot from the order of m_imageViews after each change. animate
 * sets the end values at once and lets an offset shrink to zero, so a view glides toward its
 * place. A long press toggles the delete badges and drags a view, swapping its list position with
 * the view whose end frame it enters.
 */
#include "dynamicscrollview.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/kits/boundedimage.h"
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

const int kBadgeSide = 25;

QString fileNameOf(const QWidget *view)
{
    // A null view, the add button and bundle pictures have no such property, so all of them give
    // an empty name.
    return view ? view->property(kFileNameProperty).toString() : QString();
}

QRectF centredRect(QPointF centre, QSizeF size)
{
    // For example, centre (45,40) and size (80,70) give a rect whose top-left is (5,5).
    return QRectF(centre - QPointF(size.width(), size.height()) / 2, size);
}

// Deletes the photo file of that name; only names of the upload folder itself: a path never
// reaches another folder.
void removePhotoFile(const QString &name)
{
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")
        && name != QLatin1String("."))
        QFile::remove(NSHelper::readDocumentsWithFileName(name));
}

} // namespace

DynamicScrollView::DynamicScrollView(const QStringList &images, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dynamicScrollView"));
    m_scrollView = new ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("photoScroll"));
    m_container = m_scrollView->contentView();

    // Bundle pictures get no file-name property, so photoFileNames skips them and deleting one
    // removes no file.
    for (const QString &name : images)
        m_imageViews.append(makePhotoView(ImageUtil::pixmapNamed(name)));

    // The add button is appended last and photos are only prepended, so it stays at the end of the
    // list; its tap only tells the delegate and adds nothing here.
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
    badge->setIconSize(QSize(kBadgeSide, kBadgeSide));
    badge->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    badge->setFixedSize(kBadgeSide, kBadgeSide);
    // The badge is captured so deleteAction can reach its photo through the badge's parent; as a
    // child of the photo, it moves and goes away with it.
    connect(badge, &QPushButton::clicked, this, [this, badge] { deleteAction(badge); });
    photo->show();
    return photo;
}

void DynamicScrollView::addImageView(const QString &fileName)
{
    // The name is appended while the view is prepended, so the upload list runs oldest first and
    // the strip runs newest first.
    ShareModel::shareInstance()->uploadFileList().append(fileName);
    // A file that cannot be read still gives its view (without a picture) and its name.
    const QPixmap picture = QPixmap::fromImage(
        BoundedImage::decodeFile(NSHelper::readDocumentsWithFileName(fileName), {}).image);
    ImageView *photo = makePhotoView(picture);
    photo->setProperty(kFileNameProperty, fileName);
    m_imageViews.prepend(photo);
    createImageViews();
}

void DynamicScrollView::deleteListedPhotos()
{
    QStringList &list = ShareModel::shareInstance()->uploadFileList();
    // std::as_const keeps the reference to the shared list from detaching while it is read.
    for (const QString &name : std::as_const(list))
        removePhotoFile(name);
    // The list is emptied even for names that removePhotoFile refused or that failed to delete.
    list.clear();
}

void DynamicScrollView::removeAllImage()
{
    deleteListedPhotos();
    // A copy of the live views is walked because takeOut changes m_imageViews during the loop.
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
        // Every view carrying that name is taken out, though removeOne drops only the first list
        // entry.
        if (view != m_addBtn && fileNameOf(view) == fileName)
            takeOut(view);
    }
    createImageViews();
}

void DynamicScrollView::takeOut(QWidget *view)
{
    // Erasing the place makes present and the callbacks of a running animation find nothing and
    // stop drawing; deleteLater lets a gesture or animation callback still on the stack return
    // first.
    m_imageViews.removeAll(view);
    m_places.remove(view);
    view->hide();
    view->deleteLater();
}

QList<QWidget *> DynamicScrollView::imageViews() const
{
    QList<QWidget *> views;
    // A QPointer becomes null once its view is destroyed, and such entries are skipped.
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
    // This is display order, which after a drag can differ from the upload list's oldest-first
    // order.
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

QRectF DynamicScrollView::frameOf(const QWidget *view) const
{
    const auto it = m_places.constFind(view);
    // The frame uses the end values, so a moving view is matched where it will stop. For example,
    // size 80x70 at scale 1.1 gives 88x77 around the centre.
    return it == m_places.cend() ? QRectF() : centredRect(it->centre, it->size * it->scale);
}

int DynamicScrollView::indexOfPoint(QPointF point, const QWidget *except) const
{
    const QList<QWidget *> views = imageViews();
    for (int i = 0; i < views.size(); ++i) {
        // The first hit in display order wins, and the pressed view never matches itself.
        if (views.at(i) != except && frameOf(views.at(i)).contains(point))
            return i;
    }
    return -1;
}

void DynamicScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The slot side follows the height, so every resize lays the strip out again.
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
    // For example, at height 80 the slots are 80x70: the first centre is (45,40), the next
    // (130,40), and four views end with x at 345, giving a content width of 340.
    const QSizeF size(side, std::max(0, side - 10));
    int x = 5;
    for (QWidget *view : views) {
        // operator[] gives a new view scale 1. An existing view keeps its scale and running
        // offsets, so its end centre jumps while the drawing still eases.
        Place &place = m_places[view];
        place.size = size;
        place.centre = QRectF(QPointF(x, 5), size).center();
        present(view);
        x += side + 5;
    }
    m_scrollView->setContentSize(QSizeF(x - 5, side));
    // The hidden add button still holds its slot in the content width, and bundle pictures count
    // toward MaxViews.
    m_addBtn->setVisible(views.size() < MaxViews);
}

void DynamicScrollView::deleteAction(QAbstractButton *badge)
{
    m_isDeleting = true;
    QWidget *photo = badge->parentWidget();
    // The guard requires that the photo is still in the list.
    if (!photo || !m_imageViews.contains(photo))
        return;
    // The file goes with its photo, which is sent no more; a request on its way read its
    // photo when it was built.
    const QString name = fileNameOf(photo);
    ShareModel::shareInstance()->uploadFileList().removeOne(name);
    removePhotoFile(name);
    // Clearing the name hides the shrinking photo from photoFileNames and removeImageNamed before
    // it is gone.
    photo->setProperty(kFileNameProperty, QString());
    badge->setEnabled(false);
    // The photo shrinks to 0.01 over AnimationMs; only then is it taken out and the others relaid
    // to close the gap.
    animate(photo, {.scale = 0.01}, [this, photo] {
        takeOut(photo);
        createImageViews();
    });
}

void DynamicScrollView::longAction(GestureRecognizer *recognizer)
{
    QWidget *pressed = recognizer->view();
    if (!pressed || !m_places.contains(pressed))
        return;
    switch (recognizer->state()) {
    case GestureRecognizer::Began:
        m_startPoint = touchInView(recognizer, pressed);
        // m_originPoint is the slot the dragged view came from, which it returns to if it is
        // dropped over no other view.
        m_originPoint = m_places.value(pressed).centre;
        // Each long press flips the badges of all photos, on or off.
        m_isDeleting = !m_isDeleting;
        pressed->raise();
        animate(pressed, {.scale = 1.1});
        for (QWidget *view : imageViews()) {
            if (QAbstractButton *b = badge(view))
                b->setVisible(m_isDeleting);
        }
        break;
    case GestureRecognizer::Changed: {
        // The new centre is the current one shifted by how far the touch, in unscaled view
        // coordinates, now lies from where it first took the view.
        const QPointF centre
            = m_places.value(pressed).centre + touchInView(recognizer, pressed) - m_startPoint;
        setCentre(pressed, centre);
        // Against where the others stand once their moves end: a view still on its way out
        // of a place would be taken for the one in it, and the pair would trade back.
        const int index = indexOfPoint(centre, pressed);
        if (index < 0) {
            m_isContain = false;
            break;
        }
        QWidget *other = imageViews().at(index);
        const QPointF otherCentre = m_places.value(other).centre;
        // The pressed view heads to the other's end place, the other heads to the pressed view's
        // old slot, and that end place becomes the new origin.
        animate(pressed, {.centre = otherCentre});
        animate(other, {.centre = m_originPoint});
        m_originPoint = otherCentre;
        m_isContain = true;
        // The list order is swapped so the next relayout and photoFileNames follow the drag.
        m_imageViews.swapItemsAt(m_imageViews.indexOf(pressed), m_imageViews.indexOf(other));
        break;
    }
    case GestureRecognizer::Ended: {
        Change back{.scale = 1.0};
        // m_isContain reflects only the last move: after a swap, the view already glides to its
        // new slot; otherwise it returns to the origin.
        if (!m_isContain)
            back.centre = m_originPoint;
        animate(pressed, back);
        break;
    }
    default:
        break;
    }
}

QPointF DynamicScrollView::touchInView(GestureRecognizer *recognizer, const QWidget *pressed) const
{
    // Measured from where the view stands, in its size before scaling: a grown view keeps the
    // finger on the point it was taken by.
    const Place place = m_places.value(pressed);
    const QPointF finger = pressed->mapTo(m_container, recognizer->locationInView());
    // A zero scale is treated as 1 so the division cannot be by zero.
    const qreal scale = place.scale > 0 ? place.scale : 1.0;
    // For example, centre (45,40), size 80x70, scale 1.1 and the finger at (56,40) give (11,0)/1.1
    // + (40,35) = (50,35).
    return (finger - place.centre) / scale + QPointF(place.size.width(), place.size.height()) / 2;
}

void DynamicScrollView::animate(QWidget *view, const Change &change, std::function<void()> done)
{
    Place &place = m_places[view];
    // The offset is old minus new, which is what keeps the view drawn where it was. For example,
    // moving from (45,40) to (130,40) leaves (-85,0).
    const Offset left{place.centre - change.centre.value_or(place.centre),
                      place.scale - change.scale.value_or(place.scale)};
    place.centre = change.centre.value_or(place.centre);
    place.scale = change.scale.value_or(place.scale);
    // Each animation gets its own key, so overlapping animations on one view each hold their own
    // offset.
    const quint64 key = ++m_nextAnimation;
    place.running.insert(key, left);
    present(view);
    // The view is the context: the strip, its ancestor, outlives it.
    Animator::animate(
        view,
        {AnimationMs},
        [this, view, key, left](qreal progress) {
            const auto it = m_places.find(view);
            if (it == m_places.end())
                return;
            // The offset shrinks linearly. Halfway through the example above, the view is drawn at
            // (87.5,40).
            it->running.insert(key, {left.centre * (1 - progress), left.scale * (1 - progress)});
            present(view);
        },
        [this, view, key, done = std::move(done)](bool) {
            // After takeOut the place is gone, so drawing is skipped but done still runs.
            const auto it = m_places.find(view);
            if (it != m_places.end()) {
                it->running.remove(key);
                present(view);
            }
            // done runs whatever the bool says, so it also runs after an animation that was cut
            // short.
            if (done)
                done();
        });
}

void DynamicScrollView::setCentre(QWidget *view, QPointF centre)
{
    m_places[view].centre = centre;
    present(view);
}

void DynamicScrollView::present(QWidget *view)
{
    const auto it = m_places.constFind(view);
    if (it == m_places.cend())
        return;
    QPointF centre = it->centre;
    qreal scale = it->scale;
    for (const Offset &offset : it->running) {
        centre += offset.centre;
        scale += offset.scale;
    }
    // The scale is clamped at 0 so that summed offsets never give a negative size.
    scale = std::max<qreal>(scale, 0);
    // The view is drawn at its scaled size, so a picture filling it grows and shrinks with it.
    view->setGeometry(centredRect(centre, it->size * scale).toRect());
    if (QAbstractButton *b = badge(view)) {
        // The badge scales with the view: at 1.1, 25 becomes qRound(27.5) = 28, placed at the top
        // right corner.
        const int side = qRound(kBadgeSide * scale);
        b->setFixedSize(side, side);
        b->setIconSize(QSize(side, side));
        b->move(view->width() - side, 0);
    }
}
