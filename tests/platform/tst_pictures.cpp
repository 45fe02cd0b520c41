/*
 * Checks that outside pictures are decoded scaled down to the size they are shown at, and refused
 * past a pixel budget. This holds for one decode at a time, for several decodes sharing one
 * PixelBudget, for work handed to PictureDecoder and for downloads through ImageLoader.
 * BoundedImage::decode returns an image and an overBudget flag. A null image is a refusal, and the
 * flag says whether the budget caused it. The decoder and loader tests build a TestEnvironment and
 * poll with QTRY until the asynchronous work reports back.
 */
#include "picturetesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "devserver.h"
#include "platform/kits/boundedimage.h"
#include "platform/kits/imageloader.h"
#include "platform/kits/picturedecoder.h"

#include <QFileInfo>
#include <QTest>
#include <QThread>

// Outside pictures are decoded within a budget of pixels, at the size they are shown.
class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodedWithinBudgetAndBound_data();
    void decodedWithinBudgetAndBound();
    void sharedBudgetRefusesWhatIsLeftOver();
    void decoderWorksOffTheMainThread();
    void loaderKeepsPicturesAtTheWindowsSize();
};

void TestPictures::decodedWithinBudgetAndBound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("decoded"); // invalid: refused
    // overBudget is true only when the pixel count caused the refusal; unreadable input, or input
    // too large to allocate, is refused with it false.
    QTest::addColumn<bool>("overBudget");
    QImage photo(2000, 1500, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QTest::newRow("wide picture scaled to the bound")
        << largePng(2000, 1000) << QSize(320, 0) << QSize(320, 160) << false;
    QTest::newRow("a photo scaled while it is decoded")
        << encodedImage(photo, "JPG") << QSize(640, 1136) << QSize(640, 480) << false;
    QTest::newRow("never made larger")
        << largePng(100, 50) << QSize(320, 0) << QSize(100, 50) << false;
    QTest::newRow("no bound") << largePng(300, 200) << QSize() << QSize(300, 200) << false;
    // The height binds here: 568/2000 = 0.284, so the width of 100 × 0.284 = 28.4 is cut to 28.
    QTest::newRow("tall picture within a box")
        << largePng(100, 2000) << QSize(320, 568) << QSize(28, 568) << false;
    // Cameras: a phone's 12 MP (more than 4,000 × 3,000), and a 24 MP one, the most a picture
    // may declare.
    QImage phone(4032, 3024, QImage::Format_RGB32);
    phone.fill(Qt::darkGreen);
    // 640/4032 scales the height of 3024 to 480.
    QTest::newRow("a phone's photo")
        << encodedImage(phone, "JPG") << QSize(640, 0) << QSize(640, 480) << false;
    QImage camera(6000, 4000, QImage::Format_RGB32);
    camera.fill(Qt::darkGreen);
    // 6000 × 4000 is exactly 24,000,000 pixels and is allowed; 4000 × 320/6000 ≈ 213.3 gives 213.
    QTest::newRow("just within the budget")
        << encodedImage(camera, "JPG") << QSize(320, 0) << QSize(320, 213) << false;
    // 5600 × 5600 is 31,360,000 pixels and 6000 × 4001 is 24,006,000, both over the limit, so both
    // are refused with overBudget set.
    QTest::newRow("more pixels than a picture may have")
        << largePng(5600, 5600) << QSize(320, 0) << QSize() << true;
    QTest::newRow("one row too many") << largePng(6000, 4001) << QSize(320, 0) << QSize() << true;
    // Within the pixels, beyond what the reader may allocate for them (96 MB): refused, not
    // read into a picture cleared for it. Its first row is there: Qt reads a BMP without the
    // rest.
    const QByteArray wide32 = bmpFile(
        {.size = QSize(6000, 4000), .bitsPerPixel = 32, .pixels = QByteArray(6000 * 4, '\x40')});
    // 6000 × 4000 pixels at 4 bytes each come to 96,000,000 bytes; this refusal is not a budget
    // one, so overBudget stays false.
    QTest::newRow("more bytes than the reader may allocate")
        << wide32 << QSize(320, 0) << QSize() << false;
    // Data that is no picture, and empty data, are both refused without the budget flag.
    QTest::newRow("not a picture") << QByteArray("<html>") << QSize(320, 0) << QSize() << false;
    QTest::newRow("nothing") << QByteArray() << QSize(320, 0) << QSize() << false;
}

void TestPictures::decodedWithinBudgetAndBound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    QFETCH(QSize, decoded);
    QFETCH(bool, overBudget);
    const BoundedImage::Decoded result = BoundedImage::decode(bytes, bound);
    // A refused decode compares as an invalid QSize, matching the invalid sizes in the table.
    QCOMPARE(result.image.isNull() ? QSize() : result.image.size(), decoded);
    QCOMPARE(result.overBudget, overBudget);
}

void TestPictures::sharedBudgetRefusesWhatIsLeftOver()
{
    // Two pictures of 320 × 160 as shown, a budget for one and a half.
    BoundedImage::PixelBudget budget(320 * 240);
    // The budget is 320 × 240 = 76,800 pixels, and each decode takes 320 × 160 = 51,200, which
    // leaves 25,600 = 320 × 80 after the first.
    const QByteArray wide = largePng(2000, 1000);
    QVERIFY(!BoundedImage::decode(wide, QSize(320, 0), &budget).image.isNull());
    QCOMPARE(budget.left(), 320 * 80);
    // The second decode needs 51,200 pixels but only 25,600 remain, so it is refused and the
    // budget is left as it was.
    const BoundedImage::Decoded second = BoundedImage::decode(wide, QSize(320, 0), &budget);
    QVERIFY(second.image.isNull());
    QVERIFY(second.overBudget);
    QCOMPARE(budget.left(), 320 * 80);
    // What is no picture takes nothing.
    QVERIFY(BoundedImage::decode("<html>", QSize(320, 0), &budget).image.isNull());
    // A 100 × 100 picture is not enlarged to 320, so it takes 10,000 pixels and leaves 15,600.
    QVERIFY(BoundedImage::decode(largePng(100, 100), QSize(320, 0), &budget).image.width() == 100);
    QCOMPARE(budget.left(), 320 * 80 - 100 * 100);
}

void TestPictures::decoderWorksOffTheMainThread()
{
    TestEnvironment env;
    PictureDecoder &decoder = PictureDecoder::shared();
    QThread *worker = nullptr;
    QThread *handedBackOn = nullptr;
    QSize size;
    // run<T> takes a context object, the work that runs on another thread, and a delivery that
    // gets the result by reference on the calling thread; no context is given here.
    decoder.run<QImage>(
        nullptr,
        [&worker] {
            worker = QThread::currentThread();
            // 800 × 600 bounded to a width of 320 comes back as 320 × 240.
            return BoundedImage::decode(largePng(800, 600), QSize(320, 0)).image;
        },
        [&](QImage &image) {
            handedBackOn = QThread::currentThread();
            size = image.size();
        });
    // A screen closed while its picture is decoded hears nothing.
    auto *screen = new QObject;
    bool late = false;
    decoder.run<int>(
        screen, [] { return 1; }, [&late](int &) { late = true; });
    delete screen;
    // Right after the jobs are handed in the decoder still has work, so it is not idle yet.
    QVERIFY(!decoder.isIdle());
    QTRY_VERIFY(decoder.isIdle());
    QVERIFY(worker && worker != QThread::currentThread());
    QCOMPARE(handedBackOn, QThread::currentThread());
    QCOMPARE(size, QSize(320, 240));
    QVERIFY(!late);
}

void TestPictures::loaderKeepsPicturesAtTheWindowsSize()
{
    TestEnvironment env;
    // 3000 × 1000 decodes to a width of 320, while 5600 × 5600 is over the budget.
    env.server().addFile(QStringLiteral("wide.png"), largePng(3000, 1000), "image/png");
    env.server().addFile(QStringLiteral("huge.png"), largePng(5600, 5600), "image/png");
    const QUrl base = env.server().baseUrl();
    QImage wide;
    // Starts non-null, so a null image afterwards shows that the loader delivered a refusal.
    QImage huge(1, 1, QImage::Format_RGB32);
    int done = 0;
    ImageLoader &loader = ImageLoader::shared();
    loader.load(base.resolved(QUrl(QStringLiteral("/zor/files/wide.png"))),
                nullptr,
                [&](const QImage &image) {
                    wide = image;
                    ++done;
                });
    loader.load(base.resolved(QUrl(QStringLiteral("/zor/files/huge.png"))),
                nullptr,
                [&](const QImage &image) {
                    huge = image;
                    ++done;
                });
    QTRY_COMPARE(done, 2);
    QCOMPARE(wide.width(), 320);
    QVERIFY(huge.isNull());
    // Read back from the disk cache, it is no larger.
    loader.clearMemory();
    QCOMPARE(loader.cachedImage(base.resolved(QUrl(QStringLiteral("/zor/files/wide.png")))).width(),
             320);
    // The folder it keeps them in is the user's alone.
    QCOMPARE(QFileInfo(loader.cacheFolder()).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                 | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

ZOR_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
