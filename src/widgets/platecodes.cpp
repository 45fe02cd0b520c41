/*
 * Reads the reference database's plate-type and plate-city tables. The search methods query the
 * database and append rows to two in-memory lists. The other accessors derive names, prefixes and
 * row indexes from those lists alone. Each query logs a failure and reports it as false or none.
 */
#include "platecodes.h"

#include "widgetslog.h"

#include "core/stringhelpers.h"

namespace {
// Logs an unopenable database apart from any other read error, and both cases return false.
template<typename T>
bool logged(const DbResult<T> &result)
{
    if (result.isOpenFailure())
        qCWarning(lcWidgets) << "数据库打开失败";
    else if (!result.ok())
        qCWarning(lcWidgets) << "plate code table unreadable:" << result.error().detail;
    return result.ok();
}
} // namespace

PlateCodes::PlateCodes() = default;

PlateCodes::PlateCodes(const QString &databasePath)
    : m_db(databasePath)
{}

bool PlateCodes::searchCarType()
{
    auto types = m_db.plateTypes();
    if (!logged(types))
        return false;
    // Rows are appended, so calling a search twice duplicates them.
    m_carTypes.append(types.takeValue());
    return true;
}

bool PlateCodes::searchCarCity()
{
    auto cities = m_db.plateCities();
    if (!logged(cities))
        return false;
    m_carCitys.append(cities.takeValue());
    return true;
}

std::optional<QString> PlateCodes::searchCurCity(const QString &cityName)
{
    const auto city = m_db.plateCity(cityName);
    // A successful read can still hold no row, and that case yields none without a log.
    if (!logged(city) || !city.value())
        return std::nullopt;
    return city.value()->prefixText();
}

QStringList PlateCodes::typeNames() const
{
    QStringList names;
    for (const CarType &type : m_carTypes)
        names << type.dm_name;
    return names;
}

QStringList PlateCodes::prefixTexts() const
{
    QStringList prefixes;
    for (const CarCity &city : m_carCitys)
        prefixes << city.prefixText();
    return prefixes;
}

QString PlateCodes::defaultPrefix(const QString &sessionCity)
{
    // With no city rows the fallback is an empty string.
    const QString first = m_carCitys.isEmpty() ? QString() : m_carCitys.first().prefixText();
    if (NSStringEx::isNullOrEmpty(sessionCity))
        return first;
    // A session city with no matching row, or a failed read, falls back to the first row's prefix.
    return searchCurCity(sessionCity).value_or(first);
}

int PlateCodes::prefixRow(const QString &prefixText) const
{
    // Builds the whole prefix list on each call, so the index follows list order.
    return int(prefixTexts().indexOf(prefixText));
}

int PlateCodes::typeRowNamed(const QString &name) const
{
    return int(typeNames().indexOf(name));
}

std::optional<CarType> PlateCodes::typeOfCode(const QString &code, Match match) const
{
    std::optional<CarType> found;
    for (const CarType &type : m_carTypes) {
        if (type.dm_code != code)
            continue;
        found = type;
        // With Match::Last the loop keeps going, so the last row with that code wins.
        if (match == Match::First)
            break;
    }
    return found;
}
