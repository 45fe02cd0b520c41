#include "../home/hometesting.h"
#include "faultmatrix.h"

// The home screen's own calls: the carousel and the headlines of the city, and the version
// of the reference database. They tell the user nothing, whatever becomes of them.

using namespace FaultMatrix;

namespace {

// The home world with the cache database as an earlier start left it: a failed feed must
// not change it.
HomeWorld &homeWorld(Stage &s)
{
    HomeWorld &w = s.make<HomeWorld>();
    CacheDatabase().ensureTables();
    return w;
}

} // namespace

QList<Row> FaultMatrix::homeRows()
{
    return {
        {QStringLiteral("mediaNews_sendNews"),
         QStringLiteral("home screen's carousel"),
         [](Stage &s) -> Trigger {
             HomeWorld &w = homeWorld(s);
             return [&w] {
                 w.start();
             };
         },
         Texts::silent()},
        {QStringLiteral("rollingNews_selectRollingNews"),
         QStringLiteral("home screen's headlines"),
         [](Stage &s) -> Trigger {
             HomeWorld &w = homeWorld(s);
             // The carousel, refused, keeps the cache as it was: what changes is the
             // headlines' doing.
             w.server().refuse(QStringLiteral("mediaNews_sendNews"), RefusalCode, QString());
             return [&w] {
                 w.start();
             };
         },
         Texts::silent()},
        {QStringLiteral("system_DbVersions"),
         QStringLiteral("home screen's database check"),
         [](Stage &s) -> Trigger {
             HomeWorld &w = homeWorld(s);
             w.start();
             s.settleReplies();
             // The check goes out a moment after the screen has loaded.
             return [&w] {
                 w.settle(HomeViewController::UpdateDelayMs);
             };
         },
         Texts::silent()},
    };
}
