#pragma once

#include <QLoggingCategory>

// The progress-query, exit-entry and my-business screens. Call paths and error codes only:
// never a case number, an ID number or a reply body.
Q_DECLARE_LOGGING_CATEGORY(lcProgress)
