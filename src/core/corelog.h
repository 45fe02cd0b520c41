#pragma once

#include <QLoggingCategory>

// Core services log under "zor.core.*". Reply bodies go only to "zor.core.service.body",
// which is off unless switched on (QT_LOGGING_RULES), and are redacted even then.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcServiceBody)
