#include "testmain.h"

#include "maps/skynetmodel.h"

#include <QJsonDocument>
#include <QTest>

// A camera row's texts as every reply's texts read: a number as its digits, anything that is
// no text or number as nothing.
class TestSkynetModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowTexts_data();
    void rowTexts();
};

void TestSkynetModel::rowTexts_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("a text") << QByteArray(R"("S1001")") << QStringLiteral("S1001");
    QTest::newRow("a number") << QByteArray("1001") << QStringLiteral("1001");
    QTest::newRow("a list") << QByteArray(R"(["S1001"])") << QString();
    QTest::newRow("an object") << QByteArray(R"({"a":1})") << QString();
    QTest::newRow("null") << QByteArray("null") << QString();
}

void TestSkynetModel::rowTexts()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    const QJsonObject row
        = QJsonDocument::fromJson(R"({"szdzms":)" + value + R"(,"sxtbm":)" + value + "}").object();
    const SkynetModel camera = SkynetModel::initWithAttributes(row);
    QCOMPARE(camera.szdzms, text);
    QCOMPARE(camera.sxtbm, text);
}

ZOR_TEST_APPLESS_MAIN(TestSkynetModel)
#include "tst_skynetmodel.moc"
