#pragma once

#include <QString>

// The push registration of the home area: one tag, a city's name, and the user's id as the
// alias, as the automatic login and a pick from the city list leave them.
namespace HomePushTags {

// Registers the tag set {city} and the session's user id as the alias; the service's answer
// is only logged.
void registerCity(const QString &city);

} // namespace HomePushTags
