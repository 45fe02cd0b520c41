/*
 * Defines the user-centre logging category, which drops debug messages unless its threshold is
 * lowered.
 */
#include "usercentrelog.h"

Q_LOGGING_CATEGORY(lcUserCentre, "zor.usercentre", QtInfoMsg)
