/*
 * Defines the widgets logging category, with info messages and above enabled.
 */
#include "widgetslog.h"

Q_LOGGING_CATEGORY(lcWidgets, "zor.widgets", QtInfoMsg)
