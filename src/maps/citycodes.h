#pragma once

#include <QString>

// The region code the camera query takes for the session's city: the first row of the table
// whose name equals the city exactly (the province's cities as the session stores them, then
// its county-level units); "" for a city the table does not hold.
QString getCurCityCode(const QString &city);
