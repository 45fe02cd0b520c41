#include "shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "zor.shell")
// The container's position and gesture trace is chatty: off unless asked for.
Q_LOGGING_CATEGORY(lcMenuSlide, "zor.shell.menuslide", QtWarningMsg)
