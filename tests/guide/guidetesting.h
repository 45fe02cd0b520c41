#pragma once

#include "../core/referencedbtesting.h"
#include "../query/querytesting.h"
#include "screenworld.h"

#include "core/db/database.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "guide/guidescreens.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

// The window of the guide screen tests: the bundled reference database (or one the test
// writes) and the guide screens, over a root screen titled as the home screen that pushes
// the guide.
class GuideWorld : public ScreenWorld
{
public:
    GuideWorld()
    {
        installBundledReferenceDb();
        registerGuideScreens();
        showRoot(QStringLiteral("首页"));
    }

    // Replaces the bundled database with one made of `statements`.
    static void writeReferenceDb(const QStringList &statements)
    {
        const QString path = Environment::current().paths().bundleFile(QStringLiteral("zor.db"));
        QFile::remove(path);
        Database db;
        QVERIFY(db.open(path, Database::ReadWriteCreate).ok());
        for (const QString &statement : statements)
            QVERIFY2(db.exec(statement).ok(), qPrintable(statement));
    }
    // No reference database at all.
    static void removeReferenceDb()
    {
        QFile::remove(Environment::current().paths().bundleFile(QStringLiteral("zor.db")));
    }
};

// The names of a list's records.
template<class Records>
QStringList itemNames(const Records &records)
{
    QStringList names;
    for (const auto &record : records)
        names << record.name;
    return names;
}
