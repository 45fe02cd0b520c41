#pragma once

#include "screenworld.h"

#include "core/db/cachedatabase.h"
#include "core/sharemodel.h"
#include "devserver.h"
#include "home/homescreens.h"
#include "home/newsrecords.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include <memory>

// The titles of news records, as the lists show them.
inline QStringList newsTitles(const QList<newsModel> &records)
{
    QStringList list;
    for (const newsModel &n : records)
        list << NewsRecords::text(n.title);
    return list;
}

// The window of the news screen tests: the home area's screens over a root screen titled as
// the home screen, with animations on the manual clock, so a toast stays until the test lets
// it fade.
class NewsWorld : public ScreenWorld
{
public:
    NewsWorld()
        : ScreenWorld(onTheClock())
    {
        registerHomeScreens();
        showRoot(QStringLiteral("首页"));
    }

    // Creates a screen by class name, as the menu and the home screen do, for the test to
    // push or present.
    template<class T>
    T *create(const QString &className)
    {
        auto *screen = qobject_cast<T *>(ScreenRegistry::create(className));
        if (!screen)
            qWarning("not registered as %s", qPrintable(className));
        return screen;
    }

    // Lets every toast fade out, and forgets them.
    void clearToasts()
    {
        settle(3000);
        clearToastLog();
    }

    static QString overlayText(QWidget *view)
    {
        const auto overlays = ProgressOverlay::overlaysOn(view);
        return overlays.isEmpty() ? QString() : overlays.constFirst()->text();
    }

    // The pull a user makes: down from the top of a table for a refresh, up past its end for
    // the next page.
    void pullDown(TableView *table)
    {
        table->setContentOffset(table->minimumOffset());
        env->drag(table, {160, 20}, {160, 220}, 8, 16);
    }
    void pullUp(TableView *table)
    {
        // Scrolled down to the last row first, as a user reads on.
        table->setContentOffset(table->maximumOffset());
        env->drag(table, {160, table->height() - 20}, {160, table->height() - 220}, 8, 16);
    }

private:
    static Options onTheClock()
    {
        Options options;
        options.instantAnimations = false;
        return options;
    }
};

// A reply object of the news service from JSON text.
inline QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
