/*
 * Defines the query log category, showing info and above by default.
 */
#include "querylog.h"

Q_LOGGING_CATEGORY(lcQuery, "zor.query", QtInfoMsg)
