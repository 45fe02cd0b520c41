#pragma once

#include <QLoggingCategory>

// The move-my-car screens. Never logs the auth block, a mobile number or a reply body.
Q_DECLARE_LOGGING_CATEGORY(lcCarMoving)
