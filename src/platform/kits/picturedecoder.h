#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>

class Environment;

// Decodes outside pictures off the main thread, so that the main thread only places finished
// images: the work (reading, decoding and scaling through BoundedImage, writing a cache file)
// runs on the decoder's own pool of workers, and its result comes back on the main thread,
// only while the context that asked for it lives. The work holds copies of what it needs and
// nothing of the application (no widget, no pixmap, no environment). A decoder that goes with
// its environment drops the work not yet started and waits for the work under way, whose
// results go nowhere.
class PictureDecoder final : public QObject
{
    Q_OBJECT
public:
    PictureDecoder();
    ~PictureDecoder() override;
    static std::unique_ptr<PictureDecoder> createDefault(Environment &environment);
    // The environment's decoder.
    static PictureDecoder &shared();

    // Runs `work` on a worker and `done` on the main thread with what it made.
    template<class T>
    void run(const QObject *context, std::function<T()> work, std::function<void(T &)> done)
    {
        auto result = std::make_shared<T>();
        const quint64 ticket
            = enqueue(context, [result, done = std::move(done)] { done(*result); });
        m_pool.start([this, ticket, result, work = std::move(work)] {
            *result = work();
            handBack(ticket);
        });
    }

    // Whether no work waits, runs or has a result still to hand back (for tests).
    bool isIdle() const { return m_waiting.isEmpty(); }

private:
    quint64 enqueue(const QObject *context, std::function<void()> deliver);
    // On the worker: the result is ready.
    void handBack(quint64 ticket);
    void deliver(quint64 ticket);

    struct Waiting
    {
        QPointer<const QObject> context;
        bool hasContext = false;
        std::function<void()> deliver;
    };
    QThreadPool m_pool;
    quint64 m_nextTicket = 0;
    QHash<quint64, Waiting> m_waiting; // main thread only
};
