#pragma once

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class GestureRecognizer;
class ImageView;
class QAbstractButton;
class ScrollView;

// The owner of a photo strip: asked for a new photo when the add button is tapped.
class DynamicScrollViewDelegate
{
public:
    virtual ~DynamicScrollViewDelegate() = default;
    virtual void addImages() = 0;
};

// The strip of photos of a move-my-car request: the photos, newest first, then the add button,
// which hides once three photos are there. A badge on each photo deletes it and its file; a
// long press switches the badges and lets the photo be dragged to another place. The strip
// keeps the session's upload list (file names in the upload folder, oldest first) in step
// with it.
class DynamicScrollView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AddButtonTag = 1101;
    static constexpr int MaxViews = 4; // three photos and the add button
    static constexpr int AnimationMs = 300;

    // `images`: bundle pictures shown from the start (they have no file in the upload list).
    explicit DynamicScrollView(const QStringList &images = {}, QWidget *parent = nullptr);

    DynamicScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DynamicScrollViewDelegate *delegate) { m_delegate = delegate; }

    // Shows the photo saved under `fileName` in the upload folder, in front, and appends the
    // name to the upload list.
    void addImageView(const QString &fileName);
    // Removes every photo and deletes the files of the upload list, which ends empty.
    void removeAllImage();
    // Removes the photo of that file (the file stays), at once.
    void removeImageNamed(const QString &fileName);
    // Deletes the files that the upload list names and empties it; other files of the upload
    // folder stay.
    static void deleteListedPhotos();

    // The views in display order, the add button among them.
    QList<QWidget *> imageViews() const;
    QWidget *addBtn() const;
    // The file names of the photos in display order.
    QStringList photoFileNames() const;
    bool isDeleting() const { return m_isDeleting; }
    ScrollView *scrollView() const { return m_scrollView; }
    // The delete badge of a photo view.
    static QAbstractButton *badge(QWidget *photo);
    // The index of the first view other than `except` whose frame holds `point`; -1 for none.
    int indexOfPoint(QPointF point, const QWidget *except) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A view's centre and scale take their new values at once; an animation only draws the
    // view on its way there. Each running animation adds what is left of its change to where
    // the view is drawn, so one that starts while another runs takes over without a jump.
    struct Offset
    {
        QPointF centre;
        qreal scale = 0;
    };
    struct Place
    {
        QPointF centre;
        QSizeF size;
        qreal scale = 1;
        QHash<quint64, Offset> running;
    };
    struct Change
    {
        std::optional<QPointF> centre = std::nullopt;
        std::optional<qreal> scale = std::nullopt;
    };

    ImageView *makePhotoView(const QPixmap &picture);
    void createImageViews();
    void deleteAction(QAbstractButton *badge);
    void longAction(GestureRecognizer *recognizer);
    // Where a view stands, grown or shrunk by its scale: while it moves there, its end place.
    QRectF frameOf(const QWidget *view) const;
    // The touch in the pressed view's own, unscaled coordinates.
    QPointF touchInView(GestureRecognizer *recognizer, const QWidget *pressed) const;
    void takeOut(QWidget *view);
    void animate(QWidget *view, const Change &change, std::function<void()> done = {});
    void setCentre(QWidget *view, QPointF centre);
    // Draws the view where it stands plus what its animations still add.
    void present(QWidget *view);

    DynamicScrollViewDelegate *m_delegate = nullptr;
    ScrollView *m_scrollView = nullptr;
    QWidget *m_container = nullptr;
    ImageView *m_addBtn = nullptr;
    QList<QPointer<QWidget>> m_imageViews;
    QHash<const QWidget *, Place> m_places;
    quint64 m_nextAnimation = 0;
    bool m_isDeleting = false;
    // The drag of a long press.
    QPointF m_startPoint;
    QPointF m_originPoint;
    bool m_isContain = false;
};
