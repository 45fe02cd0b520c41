#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Environment;

// Plays one sound file, reporting the end of playing and decoding errors. Created through
// the environment's AudioPlayerKit, so tests get players that finish on the manual clock.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    // A player for `filePath` (usually resourcePath()).
    static AudioPlayer *create(const QString &filePath, QObject *parent = nullptr);
    // The file of a sound shipped with the application: <bundle>/<name>.<type>.
    static QString resourcePath(const QString &name, const QString &type);

    explicit AudioPlayer(const QString &filePath, QObject *parent = nullptr);

    QString filePath() const { return m_filePath; }
    qreal volume() const { return m_volume; }
    virtual void setVolume(qreal volume) { m_volume = qBound<qreal>(0, volume, 1); }

    // Loads the file ahead of play(); false when it does not exist.
    virtual bool prepareToPlay() = 0;
    // Starts from the beginning (or goes on after pause()); false when it cannot.
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    std::function<void(AudioPlayer *, bool successfully)> onFinishPlaying;
    std::function<void(AudioPlayer *, const QString &error)> onDecodeError;

Q_SIGNALS:
    void finishedPlaying(bool successfully);
    void decodeErrorOccurred(const QString &error);

protected:
    void reportFinished(bool successfully);
    void reportDecodeError(const QString &error);

private:
    QString m_filePath;
    qreal m_volume = 1.0;
};

class AudioPlayerKit
{
public:
    virtual ~AudioPlayerKit() = default;
    static std::unique_ptr<AudioPlayerKit> createDefault(Environment &environment);
    // Sounds play through Qt's GStreamer media backend, whose plugins scripts/deps installs;
    // called before the application object exists. A QT_MEDIA_BACKEND the user set stays.
    static void selectMediaBackend();
    // The default kit plays through the system's audio output (QMediaPlayer); with no sound
    // device a sound still plays to its end, unheard.
    virtual AudioPlayer *createPlayer(const QString &filePath, QObject *parent);
    // A short system sound: the named sound file of the application, or the desktop's beep
    // when the name is empty or the file is missing. Fire and forget.
    virtual void playSystemSound(const QString &filePath);
};

// The system sound of the application's sound file <name>.wav (a beep when it is missing).
namespace SystemSound {
void play(const QString &name);
} // namespace SystemSound

// For tests: players "play" for `durationMs` on the scheduler and then finish; files that do
// not exist fail to prepare and report a decode error on play; `decodeErrors` names files
// that exist but do not decode.
class FakeAudioPlayerKit final : public AudioPlayerKit
{
public:
    int durationMs = 3000;
    QStringList decodeErrors;
    QStringList created;      // every player made, by file
    QStringList played;       // every play() that started, by file
    QStringList systemSounds; // every system sound asked for

    AudioPlayer *createPlayer(const QString &filePath, QObject *parent) override;
    void playSystemSound(const QString &filePath) override { systemSounds << filePath; }
};
