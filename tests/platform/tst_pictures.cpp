#include "picturetesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "devserver.h"
#include "platform/kits/boundedimage.h"
#include "platform/kits/imageloader.h"

#include <QTest>

// Outside pictures are decoded within a budget of pixels, at the size they are shown.
class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodedWithinBudgetAndBound_data();
    void decodedWithinBudgetAndBound();
    void loaderKeepsPicturesAtTheWindowsSize();
};

void TestPictures::decodedWithinBudgetAndBound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("decoded"); // invalid: refused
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
    QTest::newRow("tall picture within a box")
        << largePng(100, 2000) << QSize(320, 568) << QSize(28, 568) << false;
    QTest::newRow("just within the budget")
        << largePng(4000, 3000) << QSize(320, 0) << QSize(320, 240) << false;
    QTest::newRow("more pixels than a picture may have")
        << largePng(5600, 5600) << QSize(320, 0) << QSize() << true;
    QTest::newRow("one row too many") << largePng(4000, 3001) << QSize(320, 0) << QSize() << true;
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
    QCOMPARE(result.image.isNull() ? QSize() : result.image.size(), decoded);
    QCOMPARE(result.overBudget, overBudget);
}

void TestPictures::loaderKeepsPicturesAtTheWindowsSize()
{
    TestEnvironment env;
    env.server().addFile(QStringLiteral("wide.png"), largePng(3000, 1000), "image/png");
    env.server().addFile(QStringLiteral("huge.png"), largePng(5600, 5600), "image/png");
    const QUrl base = env.server().baseUrl();
    QImage wide;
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
}

ZOR_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
