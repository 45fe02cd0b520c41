#pragma once

#include <QLoggingCategory>

// The guide screens log under "zor.guide"; the names users type never reach a log line.
Q_DECLARE_LOGGING_CATEGORY(lcGuide)
