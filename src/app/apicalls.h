#pragma once

#include "core/apicall.h"

#include <QList>

// Every call the application makes of the department's service: the areas' tables, one after
// the other, each call once.
namespace AppCalls {
QList<ApiCall> all();
} // namespace AppCalls
