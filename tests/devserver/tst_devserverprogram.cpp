/*
 * Starts the service as its own program with no display variables set and reads its address from
 * the first line it prints. It then sends one GET per data row and checks the status, and the
 * decoded image size where the row names one. After every row it checks that the process is still
 * running. cleanupTestCase ends the process, killing it if it has not exited within ten seconds.
 */
#include "devservertesting.h"
#include "testmain.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// The local service as scripts/run starts it: its own program, not a library in the test.
// Whatever it is asked, it answers, and it still answers afterwards.
class TestDevServerProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void answersAndStays_data();
    void answersAndStays();
    void cleanupTestCase();

private:
    QProcess m_program;
    QString m_url;
    QNetworkAccessManager m_network;
};

void TestDevServerProgram::initTestCase()
{
    // Without a display, as on a build machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the display variables makes the program start headless. A dependency on a window
    // system would show up here as a failed start or a missing address line.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 is passed, so the real address is not known in advance and has to be read from the
    // program's output.
    m_program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zor-devserver"),
                    {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(m_program.waitForStarted(-1));
    static const QRegularExpression address(QStringLiteral("http://\\S+"));
    // Its first line names its address, however long a loaded machine takes to start it.
    DevServerTesting::waitUntil(
        [this] { return m_program.canReadLine() || m_program.state() == QProcess::NotRunning; });
    // Fails here if the program exited before printing a line.
    QVERIFY(m_program.canReadLine());
    m_url = address.match(QString::fromUtf8(m_program.readLine())).captured();
    QVERIFY(!m_url.isEmpty());
}

void TestDevServerProgram::answersAndStays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // The picture's size, for the routes that draw one.
    QTest::addColumn<QSize>("picture");
    QTest::newRow("camera snapshot, a picture with its caption")
        << "/maps/snapshots/SXT990101.png" << 200 << QSize(400, 400);
    QTest::newRow("snapshot of no camera") << "/maps/snapshots/SXT000000.png" << 404 << QSize();
    QTest::newRow("snapshot without its type") << "/maps/snapshots/SXT990101" << 404 << QSize();
    QTest::newRow("street tile") << "/maps/tiles/10/0/0.png" << 200 << QSize(256, 256);
    QTest::newRow("road-condition tile") << "/maps/traffic/10/0/0.png" << 200 << QSize(256, 256);
    QTest::newRow("tile beyond the map") << "/maps/tiles/3/99/99.png" << 404 << QSize();
    QTest::newRow("map search without its key") << "/maps/search/poi" << 200 << QSize();
    QTest::newRow("call without its envelope") << "/zor/app/user_login" << 200 << QSize();
    QTest::newRow("file that is none") << "/zor/files/none" << 404 << QSize();
    QTest::newRow("no such address") << "/nothing/here" << 404 << QSize();
}

void TestDevServerProgram::answersAndStays()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QSize, picture);
    // Owned here, so each row's reply is deleted when the row ends.
    std::unique_ptr<QNetworkReply> reply(
        m_network.get(QNetworkRequest(QUrl(m_url + path, QUrl::StrictMode))));
    DevServerTesting::waitUntil([&reply] { return reply->isFinished(); });
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // A default QSize is invalid, so rows that expect no image skip decoding the body.
    if (picture.isValid())
        QCOMPARE(QImage::fromData(reply->readAll()).size(), picture);
    // Every request, including bad ones, must leave the program running.
    QCOMPARE(m_program.state(), QProcess::Running);
}

void TestDevServerProgram::cleanupTestCase()
{
    m_program.terminate();
    if (!m_program.waitForFinished(10000))
        m_program.kill();
}

ZOR_TEST_GUILESS_MAIN(TestDevServerProgram)
#include "tst_devserverprogram.moc"
