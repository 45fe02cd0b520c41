/*
 * Tests the audio player against a fake player kit placed in an environment with no server and no
 * network. Playback time is measured on the environment's clock. Sound files are written as tiny
 * stubs in the bundle folder. The fake sets the duration, decides which files fail to decode, and
 * records each play and system sound.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/kits/audioplayer.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestAudio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void playsAndFinishesOnTheClock();
    void missingAndUndecodableFiles();
    void systemSoundsGoThroughTheKit();

private:
    QString bundleSound(const QString &fileName);
    std::unique_ptr<TestEnvironment> m_env;
    // Owned by the environment after setKit(); valid only until m_env is reset in cleanup().
    FakeAudioPlayerKit *m_kit = nullptr;
};

void TestAudio::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto kit = std::make_unique<FakeAudioPlayerKit>();
    m_kit = kit.get();
    m_env->env().setKit<AudioPlayerKit>(std::move(kit));
}

void TestAudio::cleanup()
{
    m_env.reset();
}

QString TestAudio::bundleSound(const QString &fileName)
{
    const QString path = m_env->env().paths().bundleFile(fileName);
    // Creates the bundle folder, which a fresh environment may lack, before writing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("ID3");
    return path;
}

void TestAudio::playsAndFinishesOnTheClock()
{
    const QString path = bundleSound(QStringLiteral("record_voice.mp3"));
    QCOMPARE(AudioPlayer::resourcePath(QStringLiteral("record_voice"), QStringLiteral("mp3")),
             path);
    m_kit->durationMs = 2000;
    auto *player = AudioPlayer::create(path, this);
    player->setVolume(1.0);
    QVERIFY(player->prepareToPlay());
    QList<bool> finished;
    player->onFinishPlaying = [&](AudioPlayer *, bool ok) {
        finished << ok;
    };

    QVERIFY(player->play());
    QVERIFY(player->isPlaying());
    m_env->advance(1500);
    QVERIFY(finished.isEmpty());
    // A pause keeps the place; playing on needs only the rest.
    player->pause();
    QVERIFY(!player->isPlaying());
    m_env->advance(5000);
    QVERIFY(finished.isEmpty());
    player->play();
    // After 1500 of 2000 ms, the pause keeps 500 to go: 499 ms is not enough, and one more
    // finishes with true.
    m_env->advance(499);
    QVERIFY(finished.isEmpty());
    m_env->advance(1);
    QCOMPARE(finished, QList<bool>{true});
    QVERIFY(!player->isPlaying());

    // Played again from the start; a player deleted while playing reports nothing.
    player->play();
    m_env->advance(2000);
    QCOMPARE(finished.size(), 2);
    player->play();
    delete player;
    m_env->advance(5000);
    QCOMPARE(finished.size(), 2);
    // Four play() calls reached the kit, the resume after the pause counting as one.
    QCOMPARE(m_kit->played.size(), 4);
}

void TestAudio::missingAndUndecodableFiles()
{
    auto *missing = AudioPlayer::create(m_env->root() + "/none.mp3", this);
    // A file that does not exist fails both preparing and playing.
    QVERIFY(!missing->prepareToPlay());
    QVERIFY(!missing->play());

    const QString bad = bundleSound(QStringLiteral("bad.mp3"));
    m_kit->decodeErrors << bad;
    auto *player = AudioPlayer::create(bad, this);
    QStringList errors;
    bool finished = false;
    player->onDecodeError = [&](AudioPlayer *, const QString &e) {
        errors << e;
    };
    player->onFinishPlaying = [&](AudioPlayer *, bool) {
        finished = true;
    };
    // play() still succeeds on an undecodable file; the failure comes later as exactly one decode
    // error and no finish callback.
    QVERIFY(player->play());
    m_env->advance(10000);
    QCOMPARE(errors.size(), 1);
    QVERIFY(!finished);

    // The system's player refuses a missing file without touching the audio output.
    AudioPlayerKit system;
    // The parent is nullptr, so the unique_ptr is the only owner.
    std::unique_ptr<AudioPlayer> real(system.createPlayer(m_env->root() + "/none.mp3", nullptr));
    QVERIFY(!real->prepareToPlay());
    QVERIFY(!real->play());
    QVERIFY(!real->isPlaying());
}

void TestAudio::systemSoundsGoThroughTheKit()
{
    SystemSound::play(QStringLiteral("beep"));
    SystemSound::play(QString());
    // A bare name becomes the bundle's ".wav" file; an empty name is passed on as an empty string.
    QCOMPARE(m_kit->systemSounds,
             (QStringList{m_env->env().paths().bundleFile(QStringLiteral("beep.wav")), QString()}));
}

ZOR_TEST_MAIN(TestAudio)
#include "tst_audio.moc"
