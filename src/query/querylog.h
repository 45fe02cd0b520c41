#pragma once

#include <QLoggingCategory>

// The appointment, guide and progress screens log under "zor.query". Names, ID numbers and
// reply bodies do not reach a log line.
Q_DECLARE_LOGGING_CATEGORY(lcQuery)
