/*
 * Checks that the images the screens ask for by name load at their size in points, at the screen's
 * pixel ratio, and with something drawn in them, and that a name with no image, a path out of the
 * image set included, gives a null image. It also checks, for each SVG and each prerendered scale,
 * that the artwork built in advance matches drawing the SVG now, pixel for pixel. Finally, it
 * checks that images read ahead with Artwork::readAhead equal those read from the file.
 */
#include "platform/ui/artwork.h"
#include "platform/ui/viewhelpers.h"
#include "testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

// The artwork the screens name is built into the application and draws.
class TestArtwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namedImagesLoad_data();
    void namedImagesLoad();
    void unknownNameGivesNullImage();
    void drawnInAdvanceAsDrawnNow();
    void readAheadAsReadNow();
};

// Names are given both with and without a file extension; sizes are in device-independent points,
// not pixels.
void TestArtwork::namedImagesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("points");
    QTest::newRow("bar") << QStringLiteral("BarColor") << QSize(32, 64);
    QTest::newRow("intro by file name") << QStringLiteral("launch00.jpg") << QSize(320, 568);
    QTest::newRow("last intro") << QStringLiteral("launch04.jpg") << QSize(320, 568);
    QTest::newRow("icon") << QStringLiteral("Icon") << QSize(120, 120);
    QTest::newRow("switch on mark") << QStringLiteral("check.png") << QSize(16, 16);
    QTest::newRow("switch off mark") << QStringLiteral("cross.png") << QSize(16, 16);
    QTest::newRow("nine-patch name") << QStringLiteral("gesture_guide_pic") << QSize(160, 160);
}

void TestArtwork::namedImagesLoad()
{
    QFETCH(QString, name);
    QFETCH(QSize, points);
    const QImage image = ImageUtil::imageNamed(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.deviceIndependentSize().toSize(), points);
    // At the screen's pixel ratio, so it is shown without scaling.
    QCOMPARE(image.devicePixelRatio(), qGuiApp->devicePixelRatio());
    // Drawn, not blank.
    bool painted = false;
    // Only every fourth pixel in each direction is sampled, and the first one with any alpha ends
    // the search; in an image 64 pixels wide, columns 0, 4, … 60 are read.
    for (int y = 0; y < image.height() && !painted; y += 4) {
        for (int x = 0; x < image.width() && !painted; x += 4)
            painted = qAlpha(image.pixel(x, y)) > 0;
    }
    QVERIFY(painted);
}

void TestArtwork::unknownNameGivesNullImage()
{
    QVERIFY(ImageUtil::imageNamed(QStringLiteral("no_such_picture")).isNull());
    // A name that climbs out of the image folder must give a null image.
    QVERIFY(ImageUtil::imageNamed(QStringLiteral("../defaults.ini")).isNull());
}

void TestArtwork::drawnInAdvanceAsDrawnNow()
{
    const QStringList pictures = QDir(QStringLiteral(":/images")).entryList({"*.svg"});
    // Without this check, an empty resource folder would let the loop below pass with nothing
    // compared.
    QVERIFY(pictures.size() > 10);
    for (const QString &svg : pictures) {
        const QString base = QFileInfo(svg).completeBaseName();
        for (const qreal scale : Artwork::PrerenderedScales) {
            const QString path
                = QStringLiteral(":/artwork/") + Artwork::prerenderedName(base, scale);
            const QString what = base + QStringLiteral(" at ") + QString::number(scale);
            QVERIFY2(QFileInfo::exists(path), qPrintable(what));
            // Read back from the file built in advance, then drawn from the SVG now at the same
            // scale, and the two are compared.
            const QImage read = Artwork::readPrerendered(path, scale);
            const QImage drawn = Artwork::drawSvg(QStringLiteral(":/images/") + svg, scale);
            QCOMPARE(read.devicePixelRatio(), scale);
            // Pixel for pixel, transparent edges included.
            QVERIFY2(read.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                         == drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     qPrintable(what));
        }
    }
}

void TestArtwork::readAheadAsReadNow()
{
    const QStringList bases{QStringLiteral("default_home_pic"), QStringLiteral("user0")};
    for (const qreal scale : Artwork::PrerenderedScales) {
        // A name with no picture is passed over.
        Artwork::readAhead(bases + QStringList{QStringLiteral("no_such_picture")}, scale);
        for (const QString &base : bases) {
            const QString path = Artwork::prerenderedPath(base, scale);
            const QImage ahead = Artwork::readPrerendered(path, scale);
            // Taken once: the second read is from the file.
            const QImage now = Artwork::readPrerendered(path, scale);
            QVERIFY(!ahead.isNull());
            QCOMPARE(ahead.devicePixelRatio(), scale);
            // The image read ahead must equal the one read from the file, and both must be
            // non-null and at the right scale.
            QCOMPARE(ahead, now);
        }
    }
}

ZOR_TEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
