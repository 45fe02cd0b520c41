#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class MapSearch;

// A request to the map search service: its kind ("reGeocode", "poi", "weather"...) and its
// parameters.
struct MapSearchRequest
{
    QString kind;
    QVariantMap parameters;
};

class MapSearchDelegate
{
public:
    virtual ~MapSearchDelegate() = default;
    virtual void
    onSearchDone(MapSearch *search, const MapSearchRequest &request, const QVariantMap &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    virtual void
    searchRequestDidFail(MapSearch *search, const MapSearchRequest &request, const QString &error)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(error)
    }
};

// The map search service: answers reach the delegate on the main thread, soon after the
// request. Until a service answers a kind, its requests fail with a message.
class MapSearch : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(
        const MapSearchRequest &request, QVariantMap *response, QString *error)>;

    explicit MapSearch(QObject *parent = nullptr);

    MapSearchDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapSearchDelegate *delegate) { m_delegate = delegate; }

    // Answers requests of `kind` (the map screens install theirs; tests install fakes).
    void setHandler(const QString &kind, Handler handler);
    void search(const MapSearchRequest &request);

private:
    MapSearchDelegate *m_delegate = nullptr;
    QHash<QString, Handler> m_handlers;
};
