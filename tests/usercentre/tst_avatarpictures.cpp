#include "picturetesting.h"
#include "testmain.h"
#include "usercentretesting.h"

#include "usercentre/myzorviewcontroller.h"

#include "platform/ui/imagecropper.h"

namespace {
const QString kAvatarUpload = QStringLiteral("user_uploadImg");
} // namespace

// A picked photo goes up as the avatar it shows, whatever the application's memory held.
class TestAvatarPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pictureIndexingPastItsColoursUploadsAlike();

private:
    std::unique_ptr<CentreWorld> w;
};

void TestAvatarPictures::init()
{
    w = std::make_unique<CentreWorld>();
    w->logInAs(QStringLiteral("10002"), QStringLiteral("Hehe_2026"));
}

void TestAvatarPictures::cleanup()
{
    w.reset();
}

void TestAvatarPictures::pictureIndexingPastItsColoursUploadsAlike()
{
    // Picked twice, each time read after the heap's free blocks were filled with another
    // pattern: the cropper draws it, and the service takes the avatar it cut, the same twice.
    const QString file = PickedFiles::pastItsColours(w->env->root());
    QVERIFY(!file.isEmpty());
    auto *centre = w->push(new MyZORViewController);
    QList<QByteArray> uploads;
    for (const uchar pattern : {uchar(0x5A), uchar(0xA5)}) {
        w->clearToastLog();
        w->picker->queueFile(file);
        centre->changeHeader();
        w->settle(0);
        CentreWorld::sheet()->clickButton(0);
        {
            const FilledHeap heap({24, 32, 48, 80, 96, 4096, 16384}, pattern);
            w->settle();
        }
        auto *cropper
            = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
        QVERIFY(cropper);
        if (uploads.isEmpty()) {
            saveScreenshot(Application::shared().window(),
                           QStringLiteral("usercentre-avatar-past-its-colours"));
        }
        cropper->confirm();
        w->settle();
        QCOMPARE(w->env->sentCount(kAvatarUpload), uploads.size() + 1);
        QVERIFY(w->replies());
        QVERIFY(w->toastLog().contains(QStringLiteral("头像上传成功")));
        const CallRequest received = w->server().lastRequest(kAvatarUpload);
        QCOMPARE(received.files.size(), 1);
        uploads << received.files.first().data;
    }
    QVERIFY(uploads.first().startsWith("\xFF\xD8\xFF"));
    QVERIFY(uploads.last() == uploads.first());
}

ZOR_TEST_MAIN(TestAvatarPictures)
#include "tst_avatarpictures.moc"
