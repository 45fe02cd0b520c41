/*
 * Runs each search through the handler registered for its kind, one event-loop turn after search()
 * is called, and passes the outcome to the delegate set at that moment. A missing handler, or one
 * that returns false, becomes a failure.
 */
#include "platform/kits/mapsearch.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

MapSearch::MapSearch(QObject *parent)
    : QObject(parent)
{}

void MapSearch::setHandler(const QString &kind, Handler handler)
{
    m_handlers.insert(kind, std::move(handler));
}

void MapSearch::search(const MapSearchRequest &request)
{
    // The handler is looked up now: one installed after this call does not answer this request.
    const Handler handler = m_handlers.value(request.kind);
    Environment::current().scheduler().after(0, this, [this, request, handler] {
        QVariantMap response;
        QString error;
        const bool ok = handler ? handler(request, &response, &error) : false;
        if (!handler)
            error = QStringLiteral("no search service answers \"%1\"").arg(request.kind);
        // Without a delegate the handler still runs, and its outcome is dropped.
        if (!m_delegate)
            return;
        if (ok)
            m_delegate->onSearchDone(this, request, response);
        else
            m_delegate->searchRequestDidFail(this, request, error);
    });
}
