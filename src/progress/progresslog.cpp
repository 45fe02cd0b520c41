/*
 * Defines the logging category of the progress screens, which by default lets info messages and
 * above through.
 */
#include "progresslog.h"

Q_LOGGING_CATEGORY(lcProgress, "zor.progress", QtInfoMsg)
