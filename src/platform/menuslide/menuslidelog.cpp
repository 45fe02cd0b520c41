#include "platform/menuslide/menuslidelog.h"

// The container's position and gesture trace is chatty: off unless asked for.
Q_LOGGING_CATEGORY(lcMenuSlide, "zor.platform.menuslide", QtWarningMsg)
