/*
 * Defines both account logging categories; each enables info and above by default.
 */
#include "accountlog.h"

Q_LOGGING_CATEGORY(lcAccount, "zor.account", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGesture, "zor.account.gesture", QtInfoMsg)
