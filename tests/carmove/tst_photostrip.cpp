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
    void addButtonAsksTheOwner();

private:
    QString savePhoto(const QString &name);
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

QString TestPhotoStrip::savePhoto(const QString &name)
{
    NSHelper::saveImage(CarMoveWorld::picture(Qt::darkCyan), name);
    return name;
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

    // The badge deletes the photo; its file stays; the add button comes back.
    QWidget *first = m_strip->imageViews().at(2);
    CarMoveWorld::tap(DynamicScrollView::badge(first));
    m_env->advance(0);
    m_env->advance(0);
    QCOMPARE(list, (QStringList{"2000.png", "3000.png"}));
    QCOMPARE(shownNames(), (QStringList{"3000.png", "2000.png", "+"}));
    QVERIFY(m_strip->addBtn()->isVisible());
    QVERIFY(m_strip->isDeleting());
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile("1000.png")));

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
