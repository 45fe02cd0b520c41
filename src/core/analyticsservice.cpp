/*
 * Forwards start-up, page and event reports to the current environment's Analytics kit, which is
 * looked up again on every call. start passes the settings' key, policy and channel before setting
 * the version.
 */
#include "analyticsservice.h"

#include "nshelper.h"
#include "startup.h"

#include "platform/kits/analytics.h"
#include "platform/system/environment.h"

namespace AnalyticsService {

void start()
{
    Environment &env = Environment::current();
    const Config &config = env.config();
    Analytics &kit = env.kit<Analytics>();
    kit.startWithAppKey(config.string(ConfigKey::analyticsAppKey),
                        config.integer(ConfigKey::analyticsPolicy, 1),
                        config.string(ConfigKey::analyticsChannel));
    kit.setAppVersion(NSHelper::appVersion());
}

void beginLogPageView(const QString &pageName)
{
    Environment::current().kit<Analytics>().beginLogPageView(pageName);
}

void endLogPageView(const QString &pageName)
{
    Environment::current().kit<Analytics>().endLogPageView(pageName);
}

void event(const QString &eventId)
{
    Environment::current().kit<Analytics>().event(eventId);
}

} // namespace AnalyticsService
