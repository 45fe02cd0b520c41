#include "carmovetesting.h"
#include "testmain.h"

#include "carmove/dynamicscrollview.h"
#include "platform/ui/gesturerecognizer.h"

#include <QFile>

namespace {
class AddCounter : public DynamicScrollViewDelegate
{
public:
    void addImages() override { ++asked; }
    int asked = 0;
};
} // namespace

// The photo strip: adding, deleting, the limit of three, removing all with their files,
// the badges' switch and dragging, and the session's upload list kept in step.
class TestPhotoStrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addAndDeleteKeepTheListInStep();
    void removeAllDeletesOnlyListedFiles();
    void longPressSwitchesBadgesAndDragReorders();
    void dragWhileTheViewsMove();
    void addButtonAsksTheOwner();

private:
    QString savePhoto(const QString &name, const QColor &color = Qt::darkCyan);
    // Holds `photo` at its middle until the long press begins, drags it to `to` (strip
    // coordinates) a few points a frame, and lets go once the moves have ended. `trades`:
    // how many moves changed the order of the strip.
    void longPressDrag(QWidget *photo, QPoint to, int &trades);
    QStringList shownNames() const;

    std::unique_ptr<TestEnvironment> m_env;
    DynamicScrollView *m_strip = nullptr;
};

void TestPhotoStrip::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Animator::setInstant(true);
    m_strip = new DynamicScrollView;
    m_strip->resize(320, 90);
    m_strip->show();
    m_env->advance(0);
}

void TestPhotoStrip::cleanup()
{
    delete m_strip;
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TestPhotoStrip::savePhoto(const QString &name, const QColor &color)
{
    NSHelper::saveImage(CarMoveWorld::picture(color), name);
    return name;
}

void TestPhotoStrip::longPressDrag(QWidget *photo, QPoint to, int &trades)
{
    trades = 0;
    auto *press = photo->findChild<LongPressGestureRecognizer *>();
    QVERIFY(press);
    const QPoint from = photo->geometry().center();
    QTest::mousePress(photo, Qt::LeftButton, {}, photo->mapFrom(m_strip, from));
    m_env->advance(press->minimumPressDurationMs);
    QCOMPARE(press->state(), GestureRecognizer::Began);
    QList<QWidget *> order = m_strip->imageViews();
    const int steps = (to - from).manhattanLength() / 8;
    for (int i = 1; i <= steps; ++i) {
        m_env->advance(Animator::FrameMs);
        QTest::mouseMove(m_strip, from + (to - from) * i / steps);
        if (m_strip->imageViews() != order) {
            ++trades;
            order = m_strip->imageViews();
        }
    }
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, to);
    m_env->advance(DynamicScrollView::AnimationMs + Animator::FrameMs);
    QCOMPARE(Animator::runningCount(), 0);
}

QStringList TestPhotoStrip::shownNames() const
{
    QStringList names;
    for (QWidget *view : m_strip->imageViews())
        names << (view == m_strip->addBtn() ? QStringLiteral("+")
                                            : view->property("photoFileName").toString());
    return names;
}

void TestPhotoStrip::addAndDeleteKeepTheListInStep()
{
    QStringList &list = ShareModel::shareInstance()->uploadFileList();
    QCOMPARE(shownNames(), QStringList{"+"});
    QVERIFY(m_strip->addBtn()->isVisible());
    for (const char *name : {"1000.png", "2000.png", "3000.png"})
        m_strip->addImageView(savePhoto(QLatin1String(name)));
    QCOMPARE(list, (QStringList{"1000.png", "2000.png", "3000.png"}));
    QCOMPARE(shownNames(), (QStringList{"3000.png", "2000.png", "1000.png", "+"}));
    QCOMPARE(m_strip->photoFileNames(), (QStringList{"3000.png", "2000.png", "1000.png"}));
    QVERIFY(!m_strip->addBtn()->isVisible());
    // Laid out left to right, 90 wide and 80 high, 5 apart.
    QCOMPARE(m_strip->imageViews().at(1)->geometry(), QRect(100, 5, 90, 80));

    // The badge deletes the photo and its file, the others' stay; the add button comes back.
    QWidget *first = m_strip->imageViews().at(2);
    CarMoveWorld::tap(DynamicScrollView::badge(first));
    m_env->advance(0);
    m_env->advance(0);
    QCOMPARE(list, (QStringList{"2000.png", "3000.png"}));
    QCOMPARE(shownNames(), (QStringList{"3000.png", "2000.png", "+"}));
    QVERIFY(m_strip->addBtn()->isVisible());
    QVERIFY(m_strip->isDeleting());
    QVERIFY(!QFile::exists(CarMoveWorld::uploadFile("1000.png")));
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile("2000.png")));
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile("3000.png")));

    // A file that cannot be read still gives its photo and its name.
    m_strip->addImageView(QStringLiteral("4000.png"));
    QCOMPARE(list.last(), QStringLiteral("4000.png"));
    QCOMPARE(shownNames().first(), QStringLiteral("4000.png"));
}

void TestPhotoStrip::removeAllDeletesOnlyListedFiles()
{
    for (const char *name : {"imageCar.png", "header.png"})
        savePhoto(QLatin1String(name));
    for (const char *name : {"1000.png", "2000.png"})
        m_strip->addImageView(savePhoto(QLatin1String(name)));
    // A name that would leave the folder is never deleted.
    const QString outside = m_env->root() + QStringLiteral("/outside.png");
    QFile(outside).open(QIODevice::WriteOnly);
    ShareModel::shareInstance()->uploadFileList().append(QStringLiteral("../../outside.png"));

    m_strip->removeAllImage();
    m_env->advance(0);
    QVERIFY(ShareModel::shareInstance()->uploadFileList().isEmpty());
    QCOMPARE(shownNames(), QStringList{"+"});
    QVERIFY(m_strip->addBtn()->isVisible());
    QVERIFY(!QFile::exists(CarMoveWorld::uploadFile("1000.png")));
    QVERIFY(!QFile::exists(CarMoveWorld::uploadFile("2000.png")));
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile("imageCar.png")));
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile("header.png")));
    QVERIFY(QFile::exists(outside));
}

void TestPhotoStrip::longPressSwitchesBadgesAndDragReorders()
{
    for (const char *name : {"1000.png", "2000.png"})
        m_strip->addImageView(savePhoto(QLatin1String(name)));
    QWidget *newest = m_strip->imageViews().at(0);
    QWidget *older = m_strip->imageViews().at(1);
    auto *press = newest->findChild<LongPressGestureRecognizer *>();
    QVERIFY(press);

    // The first long press leaves the badges shown, the second hides them.
    press->touchBegan({40, 40});
    m_env->advance(press->minimumPressDurationMs);
    press->touchEnded({40, 40});
    m_env->advance(0);
    QVERIFY(m_strip->isDeleting());
    QVERIFY(DynamicScrollView::badge(older)->isVisibleTo(older));
    press->touchBegan({40, 40});
    m_env->advance(press->minimumPressDurationMs);
    QVERIFY(!m_strip->isDeleting());
    QVERIFY(!DynamicScrollView::badge(older)->isVisibleTo(older));
    QVERIFY(!DynamicScrollView::badge(newest)->isVisibleTo(newest));

    // Dragged onto its neighbour, the photo takes its place; the upload list keeps its order.
    press->touchMoved({40 + 95, 40});
    press->touchEnded({40 + 95, 40});
    m_env->advance(0);
    QCOMPARE(m_strip->photoFileNames(), (QStringList{"1000.png", "2000.png"}));
    QCOMPARE(ShareModel::shareInstance()->uploadFileList(), (QStringList{"1000.png", "2000.png"}));
    QCOMPARE(newest->geometry().topLeft(), QPoint(100, 5));

    // Let go over nothing: back home.
    press->touchBegan({40, 40});
    m_env->advance(press->minimumPressDurationMs);
    press->touchMoved({40, 40 + 200});
    press->touchEnded({40, 40 + 200});
    m_env->advance(0);
    QCOMPARE(newest->geometry().topLeft(), QPoint(100, 5));

    // Removing all after the drag still removes every photo.
    m_strip->removeAllImage();
    QCOMPARE(shownNames(), QStringList{"+"});
}

void TestPhotoStrip::dragWhileTheViewsMove()
{
    // Moves come a frame apart while the views still glide to their new places.
    Animator::setInstant(false);
    m_strip->addImageView(savePhoto(QStringLiteral("1000.png"), Qt::darkCyan));
    m_strip->addImageView(savePhoto(QStringLiteral("2000.png"), Qt::darkRed));
    QWidget *dragged = m_strip->imageViews().at(0);
    QWidget *other = m_strip->imageViews().at(1);
    QWidget *add = m_strip->addBtn();
    const auto slot = [](int i) {
        return QRect(5 + 95 * i, 5, 90, 80);
    };
    const QList<QRect> homes{slot(0), slot(1), slot(2)};
    // Where the views of the strip are drawn, in its order.
    const auto drawnAt = [this] {
        QList<QRect> frames;
        for (QWidget *view : m_strip->imageViews())
            frames << view->geometry();
        return frames;
    };
    QCOMPARE(dragged->geometry(), slot(0));

    // Held, the photo grows to 1.1 about its middle, drawn so.
    auto *press = dragged->findChild<LongPressGestureRecognizer *>();
    QTest::mousePress(dragged, Qt::LeftButton, {}, dragged->rect().center());
    m_env->advance(press->minimumPressDurationMs + DynamicScrollView::AnimationMs);
    QCOMPARE(dragged->geometry(), QRect(1, 1, 99, 88));
    const QImage pressed = m_strip->grab().toImage();
    QCOMPARE(pressed.pixelColor(2, 45), QColor(Qt::darkRed));
    QCOMPARE(pressed.pixelColor(50, 2), QColor(Qt::darkRed));
    saveScreenshot(m_strip, QStringLiteral("photostrip-pressed"));
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, slot(0).center());
    m_env->advance(DynamicScrollView::AnimationMs + Animator::FrameMs);
    QCOMPARE(dragged->geometry(), slot(0));

    // Dragged over its neighbour, the pair trades places once, though the moves after the
    // trade come while both still glide; the neighbour rests in the dragged photo's home and
    // the photo in the neighbour's.
    int trades = 0;
    longPressDrag(dragged, slot(1).center(), trades);
    QCOMPARE(trades, 1);
    QCOMPARE(m_strip->imageViews(), (QList<QWidget *>{other, dragged, add}));
    QCOMPARE(drawnAt(), homes);

    // A second drag onto the add button: the button takes the photo's place and stays in
    // sight, covered by nothing.
    longPressDrag(dragged, slot(2).center(), trades);
    QCOMPARE(trades, 1);
    QCOMPARE(m_strip->imageViews(), (QList<QWidget *>{other, add, dragged}));
    QCOMPARE(drawnAt(), homes);
    QVERIFY(add->isVisible());
    saveScreenshot(m_strip, QStringLiteral("photostrip-dragged"));
    QCOMPARE(ShareModel::shareInstance()->uploadFileList(), (QStringList{"1000.png", "2000.png"}));

    // A deletion shrinks the photo away in sight, then lays the strip out in its new order.
    CarMoveWorld::tap(DynamicScrollView::badge(other));
    m_env->advance(DynamicScrollView::AnimationMs / 2);
    QVERIFY(slot(0).contains(other->geometry()) && other->width() < 60);
    m_env->advance(DynamicScrollView::AnimationMs);
    QCOMPARE(m_strip->imageViews(), (QList<QWidget *>{add, dragged}));
    QCOMPARE(drawnAt(), homes.mid(0, 2));
}

void TestPhotoStrip::addButtonAsksTheOwner()
{
    auto *tap = m_strip->addBtn()->findChild<TapGestureRecognizer *>();
    QVERIFY(tap);
    // No owner: nothing happens.
    QTest::mouseClick(m_strip->addBtn(), Qt::LeftButton);
    m_env->advance(500);
    AddCounter owner;
    m_strip->setDelegate(&owner);
    QTest::mouseClick(m_strip->addBtn(), Qt::LeftButton);
    m_env->advance(500);
    QCOMPARE(owner.asked, 1);
    m_strip->setDelegate(nullptr);
}

ZOR_TEST_MAIN(TestPhotoStrip)
#include "tst_photostrip.moc"
