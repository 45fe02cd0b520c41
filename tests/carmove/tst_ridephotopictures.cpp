#include "carmovetesting.h"
#include "picturetesting.h"
#include "testmain.h"

#include "carmove/chengcheviewcontroller.h"
#include "carmove/rideservice.h"
#include "platform/kits/map/mapview.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/imagecropper.h"
#include "widgets/filledkvbtn.h"

#include <QFile>
#include <QLabel>

// The ride's car photo is kept, sent and shown as the picture picked, whatever the
// application's memory held.
class TestRidePhotoPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pictureIndexingPastItsColoursIsKeptAlike();

private:
    std::unique_ptr<CarMoveWorld> m_world;
};

void TestRidePhotoPictures::init()
{
    m_world = std::make_unique<CarMoveWorld>();
}

void TestRidePhotoPictures::cleanup()
{
    m_world.reset();
}

void TestRidePhotoPictures::pictureIndexingPastItsColoursIsKeptAlike()
{
    const QString file = PickedFiles::pastItsColours(m_world->env->root());
    QVERIFY(!file.isEmpty());
    const auto bytesOf = [](const QString &name) {
        QFile kept(NSHelper::readDocumentsWithFileName(name));
        return kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
    };
    // Picked twice, each time read after the heap's free blocks were filled with another
    // pattern, and cropped: the photo the form shows, the picture kept whole and the car photo
    // the start sends are the same twice.
    QList<QByteArray> picked;
    QList<QByteArray> photos;
    QList<QImage> shown;
    for (const uchar pattern : {uchar(0x5A), uchar(0xA5)}) {
        m_world->nav->pushViewController(
            ScreenRegistry::create(QStringLiteral("ChengcheViewController")), true);
        m_world->settle();
        auto *form = qobject_cast<ChengcheViewController *>(m_world->nav->topViewController());
        QVERIFY(form);
        m_world->picker->queueFile(file);
        CarMoveWorld::tap(form->photoLibraryButton());
        {
            const FilledHeap heap({24, 32, 48, 80, 96, 4096, 16384}, pattern);
            m_world->settle();
        }
        auto *cropper
            = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
        QVERIFY(cropper);
        cropper->confirm();
        m_world->settle();
        QVERIFY(form->showsCarPhoto());
        shown << form->imageCar()->pixmap().toImage();
        picked << bytesOf(RideService::pickedFileName());
        photos << bytesOf(RideService::photoFileName());
        m_world->nav->popViewController(true);
        m_world->settle();
    }
    QVERIFY(!picked.first().isEmpty() && !photos.first().isEmpty());
    QVERIFY(picked.last() == picked.first());
    QVERIFY(photos.last() == photos.first());
    QVERIFY(!shown.first().isNull());
    QCOMPARE(shown.last(), shown.first());
}

ZOR_TEST_MAIN(TestRidePhotoPictures)
#include "tst_ridephotopictures.moc"
