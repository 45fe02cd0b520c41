#pragma once

#include <QString>

// What screens call to report to the analytics kit (Environment::kit<Analytics>()).
namespace AnalyticsService {

// Once at launch: the settings' application key, report policy and channel, then the
// application's version.
void start();
// Page names are, as a rule, the screen's class name without "Controller" ("AboutView").
void beginLogPageView(const QString &pageName);
void endLogPageView(const QString &pageName);
void event(const QString &eventId);

} // namespace AnalyticsService
