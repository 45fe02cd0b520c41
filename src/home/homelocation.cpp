#include "homelocation.h"

namespace {
const QString kReGeocode = QStringLiteral("reGeocode");
const QString kRegeocode = QStringLiteral("regeocode");
const QString kAddressComponent = QStringLiteral("addressComponent");
} // namespace

namespace HomeLocation {

void start(MapView *map)
{
    if (map && !map->showsUserLocation())
        map->setShowsUserLocation(true);
}

void stop(MapView *map)
{
    if (map)
        map->setShowsUserLocation(false);
}

bool isLocating(const MapView *map)
{
    return map && map->showsUserLocation();
}

MapSearchRequest reGeocodeRequest(const MapCoordinate &coordinate)
{
    return {kReGeocode,
            {{QStringLiteral("latitude"), coordinate.latitude},
             {QStringLiteral("longitude"), coordinate.longitude},
             {QStringLiteral("requireExtension"), true}}};
}

bool isReGeocode(const MapSearchRequest &request)
{
    return request.kind == kReGeocode;
}

Answer readAnswer(const QVariantMap &response)
{
    Answer answer;
    const QVariant address = response.value(kRegeocode);
    if (address.typeId() != QMetaType::QVariantMap)
        return answer;
    answer.hasAddress = true;
    const QVariantMap components = address.toMap().value(kAddressComponent).toMap();
    answer.city = components.value(QStringLiteral("city")).toString();
    return answer;
}

QVariantMap answerWithCity(const QString &city)
{
    return {{kRegeocode,
             QVariantMap{{kAddressComponent, QVariantMap{{QStringLiteral("city"), city}}}}}};
}

bool isRefused(const QString &error)
{
    return error == refusedError();
}

QString refusedError()
{
    return QStringLiteral("denied");
}

} // namespace HomeLocation
