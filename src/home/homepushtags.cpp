#include "homepushtags.h"

#include "newslog.h"

#include "core/sharemodel.h"
#include "platform/kits/pushservice.h"
#include "platform/system/environment.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

namespace HomePushTags {

namespace {

void tagsAliasCallback(int code, const QSet<QString> &tags, const QString &)
{
    // The alias is the user id: it stays out of the log.
    qCInfo(lcNews) << "TagsAlias回调:" << code
                   << QStringList(tags.begin(), tags.end()).join(QLatin1Char(','));
}

} // namespace

void registerCity(const QString &city)
{
    // The answer may come after the screen that asked has gone: it is only logged.
    Environment::current().kit<PushService>().setTags(
        {city}, ShareModel::shareInstance()->muserid(), qApp, &tagsAliasCallback);
}

} // namespace HomePushTags
