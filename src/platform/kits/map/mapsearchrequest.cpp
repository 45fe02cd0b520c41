/*
 * Builds each search kind's query items and decides whether the request may be sent. Numbers are
 * clamped into fixed ranges instead of rejected, texts are trimmed, and optional texts are left
 * out when blank. problem() yields a text only for an invalid place or missing words; kindName and
 * endpoint map each Kind to fixed strings.
 */
#include "platform/kits/map/mapsearchrequest.h"

namespace {
QString number(double value)
{
    // Six fixed decimals and never an exponent: 39.9 gives "39.900000".
    return QString::number(value, 'f', 6);
}

void addLocation(QUrlQuery *query, const MapCoordinate &location)
{
    query->addQueryItem(QStringLiteral("latitude"), number(location.latitude));
    query->addQueryItem(QStringLiteral("longitude"), number(location.longitude));
}

void addPage(QUrlQuery *query, int page, int offset)
{
    // A page below 1 becomes 1; the offset is held to 1–50, so 0 gives 1 and 100 gives 50.
    query->addQueryItem(QStringLiteral("page"), QString::number(qMax(1, page)));
    query->addQueryItem(QStringLiteral("offset"), QString::number(qBound(1, offset, 50)));
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString placeProblem(const MapCoordinate &location)
{
    return location.isValid() ? QString() : QStringLiteral("the place is out of range");
}

QString wordsProblem(const QString &words, const QString &what)
{
    // Whitespace-only words count as missing, giving for example "no address to search for".
    return words.trimmed().isEmpty() ? QStringLiteral("no %1 to search for").arg(what) : QString();
}
} // namespace

QString MapSearchRequest::kindName() const
{
    switch (kind()) {
    case Kind::ReGeocode:
        return QStringLiteral("reGeocode");
    case Kind::Geocode:
        return QStringLiteral("geocode");
    case Kind::PoiKeywords:
        return QStringLiteral("poiKeywords");
    case Kind::PoiAround:
        return QStringLiteral("poiAround");
    case Kind::InputTips:
        return QStringLiteral("inputTips");
    case Kind::BusStop:
        return QStringLiteral("busStop");
    case Kind::Weather:
        return QStringLiteral("weather");
    }
    // Reached only by a value outside the listed kinds, since every case returns.
    return {};
}

QString MapSearchRequest::endpoint() const
{
    switch (kind()) {
    case Kind::ReGeocode:
        return QStringLiteral("regeo");
    case Kind::Geocode:
        return QStringLiteral("geo");
    case Kind::PoiKeywords:
        return QStringLiteral("poi");
    case Kind::PoiAround:
        return QStringLiteral("around");
    case Kind::InputTips:
        return QStringLiteral("tips");
    case Kind::BusStop:
        return QStringLiteral("busstop");
    case Kind::Weather:
        return QStringLiteral("weather");
    }
    return {};
}

QUrlQuery ReGeocodeSearchRequest::query() const
{
    QUrlQuery q;
    addLocation(&q, location);
    // Radius held to 0–3000 metres: 5000 sends 3000, -5 sends 0.
    q.addQueryItem(QStringLiteral("radius"), QString::number(qBound(0, radius, 3000)));
    q.addQueryItem(QStringLiteral("extensions"),
                   requireExtension ? QStringLiteral("all") : QStringLiteral("base"));
    return q;
}

QString ReGeocodeSearchRequest::problem() const
{
    return placeProblem(location);
}

QUrlQuery GeocodeSearchRequest::query() const
{
    QUrlQuery q;
    // Sent even when blank; problem() is what keeps a blank address from going out.
    q.addQueryItem(QStringLiteral("address"), address.trimmed());
    if (!city.trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("city"), city.trimmed());
    return q;
}

QString GeocodeSearchRequest::problem() const
{
    return wordsProblem(address, QStringLiteral("address"));
}

QUrlQuery PoiKeywordsSearchRequest::query() const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("keywords"), keywords.trimmed());
    if (!city.trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("city"), city.trimmed());
    if (!types.isEmpty())
        q.addQueryItem(QStringLiteral("types"), types);
    q.addQueryItem(QStringLiteral("citylimit"), flag(cityLimit));
    addPage(&q, page, offset);
    return q;
}

QString PoiKeywordsSearchRequest::problem() const
{
    // Either words or types are enough: blank keywords with types set give no problem.
    return keywords.trimmed().isEmpty() && types.isEmpty()
               ? wordsProblem(keywords, QStringLiteral("keyword"))
               : QString();
}

QUrlQuery PoiAroundSearchRequest::query() const
{
    QUrlQuery q;
    addLocation(&q, location);
    if (!keywords.trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("keywords"), keywords.trimmed());
    if (!types.isEmpty())
        q.addQueryItem(QStringLiteral("types"), types);
    // Radius held to 1–50000 metres, so 0 sends 1.
    q.addQueryItem(QStringLiteral("radius"), QString::number(qBound(1, radius, 50000)));
    addPage(&q, page, offset);
    return q;
}

QString PoiAroundSearchRequest::problem() const
{
    return placeProblem(location);
}

QUrlQuery InputTipsSearchRequest::query() const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("keywords"), keywords.trimmed());
    if (!city.trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("city"), city.trimmed());
    q.addQueryItem(QStringLiteral("citylimit"), flag(cityLimit));
    return q;
}

QString InputTipsSearchRequest::problem() const
{
    return wordsProblem(keywords, QStringLiteral("keyword"));
}

QUrlQuery BusStopSearchRequest::query() const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("keywords"), keywords.trimmed());
    if (!city.trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("city"), city.trimmed());
    addPage(&q, page, offset);
    return q;
}

QString BusStopSearchRequest::problem() const
{
    return wordsProblem(keywords, QStringLiteral("bus stop"));
}

QUrlQuery WeatherSearchRequest::query() const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("city"), city.trimmed());
    q.addQueryItem(QStringLiteral("type"),
                   type == Type::Forecast ? QStringLiteral("forecast") : QStringLiteral("live"));
    return q;
}

QString WeatherSearchRequest::problem() const
{
    // Only the city is checked; the type always maps to a value.
    return wordsProblem(city, QStringLiteral("city"));
}
