#pragma once

#include <QLoggingCategory>

// The home screen's widgets log under "zor.home.widgets".
Q_DECLARE_LOGGING_CATEGORY(lcHomeWidgets)
