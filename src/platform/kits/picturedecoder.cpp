#include "platform/kits/picturedecoder.h"

#include "platform/system/environment.h"

#include <QThread>

PictureDecoder::PictureDecoder()
{
    // Two pictures at a time: a page's pictures come in one after another, and each decode
    // holds its bytes and its image until it is done.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 2));
    m_pool.setObjectName(QStringLiteral("pictures"));
}

PictureDecoder::~PictureDecoder()
{
    m_pool.clear();
    m_pool.waitForDone();
}

std::unique_ptr<PictureDecoder> PictureDecoder::createDefault(Environment &)
{
    return std::make_unique<PictureDecoder>();
}

PictureDecoder &PictureDecoder::shared()
{
    return Environment::current().kit<PictureDecoder>();
}

quint64 PictureDecoder::enqueue(const QObject *context, std::function<void()> deliver)
{
    const quint64 ticket = ++m_nextTicket;
    m_waiting.insert(ticket, {context, context != nullptr, std::move(deliver)});
    return ticket;
}

void PictureDecoder::handBack(quint64 ticket)
{
    QMetaObject::invokeMethod(
        this, [this, ticket] { deliver(ticket); }, Qt::QueuedConnection);
}

void PictureDecoder::deliver(quint64 ticket)
{
    const Waiting waiting = m_waiting.take(ticket);
    if (!waiting.deliver || (waiting.hasContext && !waiting.context))
        return;
    waiting.deliver();
}
