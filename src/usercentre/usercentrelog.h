#pragma once

#include <QLoggingCategory>

// The user centre and the personal documents. Never logs an ID number, a licence's file
// number, a password digest or a reply body.
Q_DECLARE_LOGGING_CATEGORY(lcUserCentre)
