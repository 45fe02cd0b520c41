#pragma once

#include <QLoggingCategory>

// The account screens log under "zor.account.*". Gesture patterns, their digests and
// passwords never reach a log line.
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
Q_DECLARE_LOGGING_CATEGORY(lcGesture)
