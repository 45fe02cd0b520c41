/*
 * Defines the core logging categories and the lowest level each enables.
 */
#include "corelog.h"

Q_LOGGING_CATEGORY(lcCore, "zor.core", QtInfoMsg)
Q_LOGGING_CATEGORY(lcService, "zor.core.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServiceBody, "zor.core.service.body", QtWarningMsg)
