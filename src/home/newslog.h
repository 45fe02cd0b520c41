#pragma once

#include <QLoggingCategory>

// The news screens log under "zor.home.news": call paths, codes and counts, never a reply's
// body (the service client has its own, redacted, debug category for that).
Q_DECLARE_LOGGING_CATEGORY(lcNews)
