/*
 * Provides a file sound player with two implementations: one backed by QMediaPlayer, and a fake
 * that "plays" on the environment's scheduler. Both report through reportFinished() and
 * reportDecodeError(), which call the callback first and then emit the signal. The kit selects the
 * media backend, creates players, and plays fire-and-forget system sounds that delete their player
 * once they finish or fail.
 */
#include "platform/kits/audioplayer.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAudio, "zor.platform.audio")

AudioPlayer *AudioPlayer::create(const QString &filePath, QObject *parent)
{
    // The type of player depends on the kit installed in the current environment.
    return Environment::current().kit<AudioPlayerKit>().createPlayer(filePath, parent);
}

QString AudioPlayer::resourcePath(const QString &name, const QString &type)
{
    return Environment::current().paths().bundleFile(name + QLatin1Char('.') + type);
}

AudioPlayer::AudioPlayer(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{}

void AudioPlayer::reportFinished(bool successfully)
{
    // If the callback destroys the player, the guard clears and the signal is not emitted from a
    // dead object.
    QPointer<AudioPlayer> self(this);
    if (onFinishPlaying)
        onFinishPlaying(this, successfully);
    if (self)
        Q_EMIT finishedPlaying(successfully);
}

void AudioPlayer::reportDecodeError(const QString &error)
{
    qCWarning(lcAudio) << "sound cannot be played:" << error;
    QPointer<AudioPlayer> self(this);
    if (onDecodeError)
        onDecodeError(this, error);
    if (self)
        Q_EMIT decodeErrorOccurred(error);
}

// ---- the system's audio output ----

namespace {
class MediaAudioPlayer final : public AudioPlayer
{
public:
    MediaAudioPlayer(const QString &filePath, QObject *parent)
        : AudioPlayer(filePath, parent)
    {}

    void setVolume(qreal volume) override
    {
        // The base class clamps the value to [0, 1], and the clamped value is what the output gets
        // (1.5 becomes 1.0).
        AudioPlayer::setVolume(volume);
        if (m_output)
            m_output->setVolume(float(this->volume()));
    }

    bool prepareToPlay() override
    {
        // The media player is made once; later calls succeed without loading again.
        if (m_player)
            return true;
        // A missing file creates nothing, so a later call tries again.
        if (!QFileInfo(filePath()).isFile())
            return false;
        m_player = new QMediaPlayer(this);
        if (!m_player->isAvailable()) {
            // No media backend could be loaded: the sound stays silent, the caller goes on.
            delete m_player;
            m_player = nullptr;
            qCWarning(lcAudio) << "no media backend to play sounds with";
            return false;
        }
        m_output = new QAudioOutput(this);
        m_output->setVolume(float(volume()));
        m_player->setAudioOutput(m_output);
        // End of media is reported as a successful finish, and invalid media as a decode error.
        connect(m_player,
                &QMediaPlayer::mediaStatusChanged,
                this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::EndOfMedia)
                        reportFinished(true);
                    else if (status == QMediaPlayer::InvalidMedia)
                        reportDecodeError(m_player->errorString());
                });
        connect(m_player,
                &QMediaPlayer::errorOccurred,
                this,
                [this](QMediaPlayer::Error error, const QString &text) {
                    // Only format and resource errors count as decode errors; any other error is
                    // ignored.
                    if (error == QMediaPlayer::FormatError || error == QMediaPlayer::ResourceError)
                        reportDecodeError(text);
                });
        m_player->setSource(QUrl::fromLocalFile(filePath()));
        return true;
    }

    bool play() override
    {
        if (!prepareToPlay())
            return false;
        m_player->play();
        return true;
    }
    void pause() override
    {
        if (m_player)
            m_player->pause();
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
    }
    bool isPlaying() const override
    {
        return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
    }

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};
} // namespace

std::unique_ptr<AudioPlayerKit> AudioPlayerKit::createDefault(Environment &)
{
    return std::make_unique<AudioPlayerKit>();
}

void AudioPlayerKit::selectMediaBackend()
{
    // Set only when the variable is empty or unset, so a value the user chose stays.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

AudioPlayer *AudioPlayerKit::createPlayer(const QString &filePath, QObject *parent)
{
    return new MediaAudioPlayer(filePath, parent);
}

void AudioPlayerKit::playSystemSound(const QString &filePath)
{
    // An empty path or a missing file gives the desktop beep.
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile()) {
        QApplication::beep();
        return;
    }
    // The player goes away once the sound has played or failed.
    auto *player = createPlayer(filePath, qApp);
    player->onFinishPlaying = [](AudioPlayer *p, bool) {
        p->deleteLater();
    };
    player->onDecodeError = [](AudioPlayer *p, const QString &) {
        p->deleteLater();
    };
    // When play() fails no callback will come, so the player is deleted here.
    if (!player->play())
        player->deleteLater();
}

namespace SystemSound {
void play(const QString &name)
{
    // An empty name passes an empty path, which in the default kit means a beep.
    Environment::current().kit<AudioPlayerKit>().playSystemSound(
        name.isEmpty() ? QString() : AudioPlayer::resourcePath(name, QStringLiteral("wav")));
}
} // namespace SystemSound

// ---- the fake ----

namespace {
class FakeAudioPlayer final : public AudioPlayer
{
public:
    FakeAudioPlayer(FakeAudioPlayerKit *kit, const QString &filePath, QObject *parent)
        : AudioPlayer(filePath, parent)
        , m_kit(kit)
    {}

    bool prepareToPlay() override { return QFileInfo(filePath()).isFile(); }
    bool play() override
    {
        if (!prepareToPlay())
            return false;
        // The error is reported on a later scheduler turn, after play() has returned true.
        if (m_kit->decodeErrors.contains(filePath())) {
            Environment::current().scheduler().after(
                0, this, [this] { reportDecodeError(QStringLiteral("undecodable")); });
            return true;
        }
        // A play that is already running returns true without restarting and without being
        // recorded again.
        if (m_timer && Environment::current().scheduler().isActive(m_timer))
            return true;
        m_kit->played << filePath();
        // With durationMs 3000 and a pause after 1200 ms, m_position is 1200, so resuming waits
        // 1800 ms.
        const int remaining = m_kit->durationMs - m_position;
        m_started = Environment::current().clock().now();
        m_timer = Environment::current().scheduler().after(remaining, this, [this] {
            // Cleared before the report, so a callback that calls play() starts from the
            // beginning.
            m_timer = 0;
            m_position = 0;
            reportFinished(true);
        });
        return true;
    }
    void pause() override
    {
        if (!m_timer)
            return;
        // Adds the time played since the last start, measured on the environment's clock.
        m_position += int(m_started.msecsTo(Environment::current().clock().now()));
        Environment::current().scheduler().cancel(m_timer);
        m_timer = 0;
    }
    void stop() override
    {
        if (m_timer)
            Environment::current().scheduler().cancel(m_timer);
        m_timer = 0;
        // Stop resets the position, so the next play runs the full duration.
        m_position = 0;
    }
    bool isPlaying() const override
    {
        return m_timer && Environment::current().scheduler().isActive(m_timer);
    }

private:
    FakeAudioPlayerKit *m_kit;
    quint64 m_timer = 0;
    int m_position = 0;
    QDateTime m_started;
};
} // namespace

AudioPlayer *FakeAudioPlayerKit::createPlayer(const QString &filePath, QObject *parent)
{
    created << filePath;
    return new FakeAudioPlayer(this, filePath, parent);
}
