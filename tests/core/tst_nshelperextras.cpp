/*
 * Tests shared helpers in NSHelper and the city picker screen. Each case builds its own
 * TestEnvironment, and some start the development server to answer store lookups. Many cases move
 * the fake clock with advance, because results are handed over later on the event loop rather than
 * during the call. Callbacks that take a context object are checked to stay silent once that
 * object is gone.
 */
#include "core/nshelper.h"
#include "core/selectcityviewcontroller.h"
#include "core/startup.h"
#include "testmain.h"

#include "devserver.h"
#include "platform/kits/imagepicker.h"
#include "testenvironment.h"

#include "platform/system/application.h"
#include "platform/system/deviceinfo.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/pickerview.h"

#include <QAudioDevice>
#include <QFile>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

// The helpers of the shared utilities that no screen calls yet: identifiers, opening other
// applications, the store version, picker sources, property lists, sounds, video export, and
// the picker screen.
class TestNSHelperExtras : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void advertisingIdentifier();
    void openingApps_data();
    void openingApps();
    void storeVersion_data();
    void storeVersion();
    void updateCheck();
    void pickerSources_data();
    void pickerSources();
    void propertyList();
    void playBeep();
    void videoCompression();
    void selectCityScreen();
};

void TestNSHelperExtras::cleanup()
{
    // An empty rule string brings back the default logging filter, turning off the debug output
    // that selectCityScreen enables.
    QLoggingCategory::setFilterRules(QString());
    // Objects queued with deleteLater are deleted now, so widgets a case leaves behind do not
    // reach the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNSHelperExtras::advertisingIdentifier()
{
    // The identifier is made once and stored in the secure store under this service and account.
    // Every later call and launch returns that same value.
    const QString service = QStringLiteral("zor.device");
    const QString account = QStringLiteral("advertising");
    {
        TestEnvironment te(TestEnvironment::Options{.startServer = false});
        const QString id = NSHelper::getADID();
        // 36 characters is the length of a UUID in its usual hyphenated text form.
        QCOMPARE(id.size(), 36);
        QCOMPARE(NSHelper::getADID(), id);
        QVERIFY(id != NSHelper::getVDID()); // its own identifier, not the installation's
        QCOMPARE(te.secureStore().read(service, account).value_or(QByteArray()), id.toLatin1());
    }
    {
        // A later launch reads the stored one.
        TestEnvironment te(TestEnvironment::Options{.startServer = false});
        te.secureStore().write(service, account, "5D1C6B9E-0000-4000-8000-00000000ABCD");
        QCOMPARE(NSHelper::getADID(), QStringLiteral("5D1C6B9E-0000-4000-8000-00000000ABCD"));
    }
    {
        // A store that refuses writes still gives one identifier for the whole run.
        TestEnvironment te(TestEnvironment::Options{.startServer = false});
        // With writes refused, a warning is logged, and the next call still returns the same
        // value.
        te.secureStore().setFailWrites(true);
        QTest::ignoreMessage(QtWarningMsg, "the advertising identifier could not be stored");
        const QString id = NSHelper::getADID();
        QVERIFY(!id.isEmpty());
        QCOMPARE(NSHelper::getADID(), id);
    }
}

void TestNSHelperExtras::openingApps_data()
{
    // Only http and https addresses count as openable. Every other scheme, an empty text and a
    // text with no scheme are refused.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("store page") << QStringLiteral("https://store.lanhe-gat.example/app/zor")
                                << true;
    QTest::newRow("http") << QStringLiteral("http://www.lanhe-gat.example/") << true;
    QTest::newRow("chat app scheme") << QStringLiteral("weixin://") << false;
    QTest::newRow("scheme with path") << QStringLiteral("mqq://im/chat?uin=1") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://files.lanhe-gat.example/") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no scheme") << QStringLiteral("store.lanhe-gat.example") << false;
}

void TestNSHelperExtras::openingApps()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    QList<QUrl> opened;
    // The opener is replaced so it only records what would be opened. The three helpers must
    // agree, and a refused address logs a warning and never reaches the opener.
    Application::shared().setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    QCOMPARE(NSHelper::hadInstallApp(address), opens);
    QCOMPARE(NSHelper::canOpenApp(address), opens);
    if (!opens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to open"));
    QCOMPARE(NSHelper::openApp(address), opens);
    QCOMPARE(opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(opened.first(), QUrl(address));
}

void TestNSHelperExtras::storeVersion_data()
{
    // A version is taken only from a string version field inside a results list. Every other reply
    // shape, text that is not JSON, or a missing file gives an empty string.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("version");
    QTest::newRow("lookup reply") << QByteArray(
        R"({"resultCount":1,"results":[{"version":"2.1.0","trackId":7}]})")
                                  << true << QStringLiteral("2.1.0");
    QTest::newRow("no results") << QByteArray(R"({"resultCount":0,"results":[]})") << true
                                << QString();
    QTest::newRow("version a number")
        << QByteArray(R"({"results":[{"version":2}]})") << true << QString();
    QTest::newRow("results not a list")
        << QByteArray(R"({"results":{"version":"2.0"}})") << true << QString();
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << true << QString();
    QTest::newRow("JSON list") << QByteArray(R"([{"version":"2.0"}])") << true << QString();
    QTest::newRow("not found") << QByteArray() << false << QString();
}

void TestNSHelperExtras::storeVersion()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, served);
    QFETCH(QString, version);
    TestEnvironment te;
    // Without addFile the request finds nothing, and that too must end in one call with an empty
    // string.
    if (served)
        te.server().addFile(QStringLiteral("lookup.json"), body, "application/json");
    const QString lookup
        = te.server().baseUrl().toString() + QStringLiteral("/zor/files/lookup.json");
    te.env().config().set(ConfigKey::storeLookupUrl, lookup);
    bool done = false;
    // received starts as a text that no reply gives, so an empty result can be told apart from a
    // callback that never ran. QTRY_VERIFY spins the event loop until the reply arrives.
    QString received = QStringLiteral("unset");
    NSHelper::obtainLatestAppVersion([&](const QString &v) {
        done = true;
        received = v;
    });
    QTRY_VERIFY(done);
    QCOMPARE(received, version);
}

void TestNSHelperExtras::updateCheck()
{
    TestEnvironment te; // this build is "1.0.0"
    const QString lookup
        = te.server().baseUrl().toString() + QStringLiteral("/zor/files/lookup.json");
    // serve replaces the lookup file with a reply holding the given version.
    auto serve = [&](const char *storeVersion) {
        te.server().addFile(QStringLiteral("lookup.json"),
                            QByteArray(R"({"results":[{"version":")") + storeVersion + "\"}]}",
                            "application/json");
    };

    // No address in the settings: nothing is asked for, nothing stored, no update.
    int answers = 0;
    bool need = true;
    NSHelper::isAppNeedToUpdate(true, [&](bool n) {
        ++answers;
        need = n;
    });
    // Even with nothing to look up, the answer is not given during the call; advance(0) lets the
    // queued answer through.
    te.advance(0);
    QCOMPARE(answers, 1);
    QVERIFY(!need);
    QVERIFY(!te.defaults().contains(NSHelper::AppStoreVersionKey));

    te.env().config().set(ConfigKey::storeLookupUrl, lookup);
    serve("1.2");
    bool saved = false;
    // The version from the store is saved under AppStoreVersionKey in the user defaults.
    NSHelper::saveAppStoreVersionToUserDefaults([&](bool s) { saved = s; });
    QTRY_VERIFY(saved);
    QCOMPARE(te.defaults().string(NSHelper::AppStoreVersionKey), QStringLiteral("1.2"));

    // Without the network the stored version decides.
    serve("0.9");
    // Offline, the saved 1.2 is above 1.0.0, so an update is needed, and the server's 0.9 is never
    // used.
    answers = 0;
    NSHelper::isAppNeedToUpdate(false, [&](bool n) {
        ++answers;
        need = n;
    });
    te.advance(0);
    QCOMPARE(answers, 1);
    QVERIFY(need);

    // With the network the fresh version replaces it.
    answers = 0;
    // Online, the served 0.9 is fetched and saved over 1.2. Because it is below 1.0.0, no update
    // is needed.
    NSHelper::isAppNeedToUpdate(true, [&](bool n) {
        ++answers;
        need = n;
    });
    QTRY_COMPARE(answers, 1);
    QVERIFY(!need);
    QCOMPARE(te.defaults().string(NSHelper::AppStoreVersionKey), QStringLiteral("0.9"));

    // A failed lookup keeps the stored version; an equal version needs no update.
    serve("1.0.0");
    NSHelper::saveAppStoreVersionToUserDefaults();
    QTRY_COMPARE(te.defaults().string(NSHelper::AppStoreVersionKey), QStringLiteral("1.0.0"));
    // A reply that is not JSON gives no version, so the saved 1.0.0 stays. Being equal to the
    // build, it needs no update.
    te.server().addFile(QStringLiteral("lookup.json"), "not json", "text/plain");
    answers = 0;
    need = true;
    NSHelper::isAppNeedToUpdate(true, [&](bool n) {
        ++answers;
        need = n;
    });
    QTRY_COMPARE(answers, 1);
    QVERIFY(!need);
    QCOMPARE(te.defaults().string(NSHelper::AppStoreVersionKey), QStringLiteral("1.0.0"));

    // A lookup that does not come is given up after the settings' time-out, on the clock.
    const QString stalled = QStringLiteral("store_lookup");
    te.env().config().set(ConfigKey::storeLookupUrl,
                          QString(te.server().baseUrl().toString() + "/zor/app/" + stalled));
    // hold keeps the request open on the server. Waiting until the request is held makes sure the
    // time-out starts from a request that was really sent.
    te.server().hold(stalled);
    answers = 0;
    NSHelper::isAppNeedToUpdate(true, [&](bool n) {
        ++answers;
        need = n;
    });
    QTRY_COMPARE(te.server().heldCount(stalled), 1);
    // serverTimeout from the settings, 15 s when unset, gives 15000 ms. The answer, no update,
    // comes at exactly that point on the fake clock, and the saved version is left alone.
    const int timeoutMs = te.env().config().integer(ConfigKey::serverTimeout, 15) * 1000;
    te.advance(timeoutMs - 1);
    QCOMPARE(answers, 0);
    te.advance(1);
    QCOMPARE(answers, 1);
    QVERIFY(!need);
    QCOMPARE(te.defaults().string(NSHelper::AppStoreVersionKey), QStringLiteral("1.0.0"));
    // The held request is released so the server is not left waiting.
    te.server().release(stalled);

    // Only web addresses are asked; the answer never reaches a caller that is gone.
    te.env().config().set(ConfigKey::storeLookupUrl, QStringLiteral("file:///etc/passwd"));
    // A file address is refused with a warning.
    QTest::ignoreMessage(QtWarningMsg, "the store lookup address of the settings is not usable");
    auto context = std::make_unique<QObject>();
    answers = 0;
    NSHelper::obtainLatestAppVersion([&](const QString &) { ++answers; }, context.get());
    // The context is destroyed before the queued answer is delivered, so the callback never runs.
    context.reset();
    te.advance(0);
    QCOMPARE(answers, 0);
}

void TestNSHelperExtras::pickerSources_data()
{
    // Camera sources support photos and videos only when a camera is present. Library and album
    // sources are supported whatever the camera, and other media types never are.
    QTest::addColumn<QString>("media");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("supported");
    const QString image = NSHelper::MediaTypeImage;
    const QString movie = NSHelper::MediaTypeMovie;
    const int cam = int(PickerSourceType::Camera);
    const int library = int(PickerSourceType::PhotoLibrary);
    const int album = int(PickerSourceType::SavedPhotosAlbum);
    QTest::newRow("photo, camera") << image << cam << true << true;
    QTest::newRow("photo, no camera") << image << cam << false << false;
    QTest::newRow("video, camera") << movie << cam << true << true;
    QTest::newRow("video, no camera") << movie << cam << false << false;
    QTest::newRow("photo, library") << image << library << false << true;
    QTest::newRow("video, library") << movie << library << false << true;
    QTest::newRow("photo, album") << image << album << false << true;
    QTest::newRow("other media") << QStringLiteral("public.audio") << library << true << false;
}

void TestNSHelperExtras::pickerSources()
{
    QFETCH(QString, media);
    QFETCH(int, source);
    QFETCH(bool, camera);
    QFETCH(bool, supported);
    // cameraSupportsMedia decides from its arguments alone, so it is checked before any
    // environment exists.
    QCOMPARE(NSHelper::cameraSupportsMedia(media, PickerSourceType(source), camera), supported);

    // The answers agree with the picker's: on the desktop it offers no camera.
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    const bool present = NSHelper::isCameraAvailable();
    // isCameraAvailable must match the picker, and the front camera and photo-taking checks follow
    // it. The rear camera is never reported, while the photo library always is.
    QCOMPARE(present, ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
    QCOMPARE(NSHelper::doesCameraSupportTakingPhotos(), present);
    QCOMPARE(NSHelper::isFrontCameraAvailable(), present);
    QVERIFY(!NSHelper::isRearCameraAvailable());
    QVERIFY(NSHelper::isPhotoLibraryAvailable());
    QVERIFY(NSHelper::canUserPickPhotosFromPhotoLibrary());
    QVERIFY(NSHelper::canUserPickVideosFromPhotoLibrary());
}

void TestNSHelperExtras::propertyList()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    // One value of each kind the writer handles, including XML-special characters in the city
    // text.
    const QVariantMap dict{
        {QStringLiteral("city"), QStringLiteral("澜禾 & <市>")},
        {QStringLiteral("count"), 3},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("on"), true},
        {QStringLiteral("blob"), QByteArray("\x01\x02", 2)},
        {QStringLiteral("when"), QDateTime(QDate(2026, 12, 13), QTime(2, 30), Qt::UTC)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), 1}},
        {QStringLiteral("inner"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}},
    };
    QVERIFY(NSHelper::saveNSDictionaryForProduct(dict, QStringLiteral("Product.plist")));
    QFile file(NSHelper::ProductPath(QStringLiteral("Product.plist")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();

    // Read back: keys in order, each followed by its typed value.
    QXmlStreamReader xml(written);
    QStringList seen;
    while (!xml.atEnd()) {
        // Only start tags matter. Container tags and the empty true and false tags are recorded by
        // name, and the rest with their text, which readElementText reads up to the end tag.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("plist") || name == QLatin1String("dict")
            || name == QLatin1String("array"))
            seen << name;
        else if (name == QLatin1String("true") || name == QLatin1String("false"))
            seen << name;
        else
            seen << name + QLatin1Char('=') + xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Keys come out sorted, as QVariantMap holds them. The two bytes 0x01 0x02 appear as the
    // base64 text AQI=, the UTC time has a trailing Z, and & and < come back as written after
    // escaping.
    QCOMPARE(
        seen,
        (QStringList{QStringLiteral("plist"),     QStringLiteral("dict"),
                     QStringLiteral("key=blob"),  QStringLiteral("data=AQI="),
                     QStringLiteral("key=city"),  QStringLiteral("string=澜禾 & <市>"),
                     QStringLiteral("key=count"), QStringLiteral("integer=3"),
                     QStringLiteral("key=inner"), QStringLiteral("dict"),
                     QStringLiteral("key=k"),     QStringLiteral("string=v"),
                     QStringLiteral("key=list"),  QStringLiteral("array"),
                     QStringLiteral("string=a"),  QStringLiteral("integer=1"),
                     QStringLiteral("key=on"),    QStringLiteral("true"),
                     QStringLiteral("key=ratio"), QStringLiteral("real=0.25"),
                     QStringLiteral("key=when"),  QStringLiteral("date=2026-12-13T02:30:00Z")}));

    // A value without a property-list form writes nothing and leaves the old file whole.
    QTest::ignoreMessage(QtWarningMsg, "a value of the dictionary has no property-list form");
    QVERIFY(!NSHelper::saveNSDictionaryForProduct({{QStringLiteral("gone"), QVariant()}},
                                                  QStringLiteral("Product.plist")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes are the same as before the refused write.
    QCOMPARE(file.readAll(), written);
    file.close();

    // Only plain file names inside the bundle folder.
    for (const QString &name : {QStringLiteral("../escape.plist"),
                                QStringLiteral("sub/x.plist"),
                                QStringLiteral(".."),
                                QString()}) {
        QVERIFY2(!NSHelper::saveNSDictionaryForProduct(dict, name), qPrintable(name));
    }
    // The escaping name left no file in the environment root.
    QVERIFY(!QFile::exists(te.root() + QStringLiteral("/escape.plist")));
}

void TestNSHelperExtras::playBeep()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    QTest::ignoreMessage(QtWarningMsg, "Error occurred assigning system sound!");
    // Names that do not lead to a sound in the bundle, including one with .., log the warning and
    // return false.
    QVERIFY(!NSHelper::PlayBeep(QStringLiteral("missing")));
    QTest::ignoreMessage(QtWarningMsg, "Error occurred assigning system sound!");
    QVERIFY(!NSHelper::PlayBeep(QStringLiteral("../Documents/beep")));

    // A short tone of our own in the bundle: it plays where the machine has a sound output.
    QByteArray pcm(1600, '\0');
    // The sound is 0.1 s of silence: 1600 zero bytes are 800 16-bit samples at 8000 per second.
    // The WAV header gives the RIFF size as 36 plus the data size, then a 16-byte fmt chunk
    // (format 1, one channel, 8000 Hz, 16000 bytes per second, 2-byte frames, 16 bits), then the
    // data chunk size.
    QByteArray wav = "RIFF";
    // u32 and u16 append the value's bytes as they lie in memory.
    auto u32 = [&](quint32 v) {
        wav.append(reinterpret_cast<const char *>(&v), 4);
    };
    auto u16 = [&](quint16 v) {
        wav.append(reinterpret_cast<const char *>(&v), 2);
    };
    u32(36 + quint32(pcm.size()));
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav += "data";
    u32(quint32(pcm.size()));
    QFile file(NSHelper::ProductPath(QStringLiteral("beep.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wav + pcm);
    file.close();
    // Whether the sound plays depends on the machine having a default audio output. Without one,
    // the same warning is expected and false is returned.
    const bool output = !QMediaDevices::defaultAudioOutput().isNull();
    if (!output)
        QTest::ignoreMessage(QtWarningMsg, "Error occurred assigning system sound!");
    QCOMPARE(NSHelper::PlayBeep(QStringLiteral("beep")), output);
}

void TestNSHelperExtras::videoCompression()
{
    // No video encoder is available, so every export fails. The session is reported once, after
    // the call has returned, with the output address echoed back and no file made.
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    const QString input = te.root() + QStringLiteral("/Documents/ride.mov");
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not much of a video");
    file.close();
    const QUrl output = QUrl::fromLocalFile(te.root() + QStringLiteral("/Documents/ride.mp4"));

    QList<VideoExportSession> sessions;
    QTest::ignoreMessage(QtInfoMsg, "video export status: Failed");
    NSHelper::videoCompressQualityWithInputUrl(
        QUrl::fromLocalFile(input), output, [&](const VideoExportSession &s) { sessions << s; });
    QVERIFY(sessions.isEmpty()); // handed over later, as an export would be
    te.advance(0);
    QCOMPARE(sessions.size(), 1);
    QCOMPARE(sessions.first().status, VideoExportSession::Status::Failed);
    QCOMPARE(sessions.first().outputUrl, output);
    QCOMPARE(sessions.first().error,
             QStringLiteral("no video encoder is available on this system"));
    QVERIFY(!QFile::exists(output.toLocalFile()));

    // A missing input says so; a closed caller hears nothing.
    sessions.clear();
    QTest::ignoreMessage(QtInfoMsg, "video export status: Failed");
    NSHelper::videoCompressQualityWithInputUrl(QUrl::fromLocalFile(input + QStringLiteral("x")),
                                               output,
                                               [&](const VideoExportSession &s) { sessions << s; });
    auto context = std::make_unique<QObject>();
    QTest::ignoreMessage(QtInfoMsg, "video export status: Failed");
    NSHelper::videoCompressQualityWithInputUrl(
        QUrl::fromLocalFile(input),
        output,
        [&](const VideoExportSession &s) { sessions << s; },
        context.get());
    context.reset();
    te.advance(0);
    QCOMPARE(sessions.size(), 1);
    QCOMPARE(sessions.first().error, QStringLiteral("the video to export does not exist"));
}

void TestNSHelperExtras::selectCityScreen()
{
    // Shows the city picker screen as the window's root, then checks the picker's placement,
    // contents, slide-in animation and logging.
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    auto *screen = new selectCityViewController;
    Application::shared().setRootViewController(screen);
    Application::shared().showWindow();
    te.advance(0);

    // The picker is a child of the screen's view with tag 101. Each of its three wheels has ten
    // rows, and the last row of each has the same title.
    PickerView *picker = screen->picker();
    QVERIFY(picker);
    QCOMPARE(picker->parentWidget(), screen->view());
    QCOMPARE(picker->property("tag").toInt(), 101);
    QCOMPARE(picker->geometry(), QRect(0, 480, 320, 260)); // below the window at first
    QCOMPARE(picker->numberOfComponents(), 3);
    for (int component = 0; component < 3; ++component) {
        QCOMPARE(picker->numberOfRows(component), 10);
        QCOMPARE(picker->titleForRow(9, component), QStringLiteral("你阿洪"));
    }

    // It slides up in 0.3 s.
    te.advance(150);
    // At 150 ms the picker lies between its start at 480 and its end at 245. By 350 ms the 300 ms
    // slide is over.
    QVERIFY(picker->y() < 480 && picker->y() > 245);
    te.advance(200);
    QCOMPARE(picker->geometry(), QRect(0, 245, 320, 260));
    // The screenshot is taken once the picker is in place.
    saveScreenshot(Application::shared().window(), QStringLiteral("core_select_city"));

    // Moving a wheel is reported in the log.
    QLoggingCategory::setFilterRules(QStringLiteral("zor.core.debug=true"));
    // With the category's debug output on, the given text is expected once when a wheel's row
    // changes.
    QTest::ignoreMessage(QtDebugMsg, "1234567890");
    const auto wheels = picker->findChildren<QListWidget *>();
    QCOMPARE(wheels.size(), 3);
    // Setting a wheel's current row is read back as the picker's selection for that component.
    wheels.at(1)->setCurrentRow(4);
    QCOMPARE(picker->selectedRow(1), 4);

    // The picker's questions logged the two input views it lacks.
    QTest::ignoreMessage(QtDebugMsg, "QWidget(0x0)");
    QTest::ignoreMessage(QtDebugMsg, "QWidget(0x0)");
    // Asking the screen for the rows of the third wheel gives 10 and logs two null widget lines.
    QCOMPARE(screen->numberOfRows(picker, 2), 10);
}

ZOR_TEST_MAIN(TestNSHelperExtras)
#include "tst_nshelperextras.moc"
