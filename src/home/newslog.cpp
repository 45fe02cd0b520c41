/*
 * Defines the news category; debug is off unless enabled, info and above show.
 */
#include "newslog.h"

Q_LOGGING_CATEGORY(lcNews, "zor.home.news", QtInfoMsg)
