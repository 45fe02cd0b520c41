#pragma once

// The map kit lives in platform/kits/map/.
#include "platform/kits/map/mapview.h"
