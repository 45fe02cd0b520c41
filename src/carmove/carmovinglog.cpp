/*
 * Info messages and above are on by default; debug messages stay off.
 */
#include "carmovinglog.h"

Q_LOGGING_CATEGORY(lcCarMoving, "zor.carmove.moving", QtInfoMsg)
