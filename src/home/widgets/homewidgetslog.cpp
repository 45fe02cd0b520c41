/*
 * Defines the home widgets' logging category, with debug messages off by default.
 */
#include "homewidgetslog.h"

Q_LOGGING_CATEGORY(lcHomeWidgets, "zor.home.widgets", QtInfoMsg)
