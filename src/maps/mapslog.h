#pragma once

#include <QLoggingCategory>

// The traffic map, camera, weather and route screens log under "zor.maps".
Q_DECLARE_LOGGING_CATEGORY(lcMaps)
