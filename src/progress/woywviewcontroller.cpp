/*
 * Builds the my-business tabs when the view loads: one YeWuListViewController for each title that
 * BusinessRecords lists, and each list loads its own records.
 */
#include "woywviewcontroller.h"

#include "businessrecords.h"
#include "yewulistviewcontroller.h"

#include "core/analyticsservice.h"

WoYwViewController::WoYwViewController(QObject *parent)
    : ProgressTabsController(parent)
{
    setAnalyticsPageName(QStringLiteral("WoYwView"));
}

void WoYwViewController::viewDidLoad()
{
    TabPageController::viewDidLoad();
    setTitle(QStringLiteral("我的业务"));
    AnalyticsService::event(QStringLiteral("my_business"));
    const QStringList titles = BusinessRecords::listTitles();
    QList<ViewController *> lists;
    for (const QString &title : titles) {
        // The list's title names the kind it keeps.
        auto *list = new YeWuListViewController;
        // The title has to be set here, because the list filters its records by the kind this
        // title names.
        list->setTitle(title);
        lists.append(list);
    }
    // Titles and pages go in together and in the same order, so each tab's title matches its list.
    setPages(titles, lists);
}
