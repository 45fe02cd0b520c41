#pragma once

#include <QLoggingCategory>

// The widgets and form helpers several areas share. Never logs what a field holds.
Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
