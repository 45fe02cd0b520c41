/*
 * Defines lcGuide as "zor.guide"; debug messages are off by default, info and above on.
 */
#include "guidelog.h"

Q_LOGGING_CATEGORY(lcGuide, "zor.guide", QtInfoMsg)
