/*
 * Defines the lcShell logging category, named zor.shell.
 */
#include "shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "zor.shell")
