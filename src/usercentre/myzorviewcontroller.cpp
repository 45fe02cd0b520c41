#include "myzorviewcontroller.h"

#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "shell/zorcell.h"
#include "vehicles/mycarviewcontroller.h"

#include "platform/system/screenregistry.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QEvent>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserCentre, "zor.usercentre", QtInfoMsg)

namespace {
struct Row
{
    QString title;
    QString screen; // registered class name; empty: nothing to open yet
    bool needsNetwork;
};

const QList<Row> &rows()
{
    static const QList<Row> table = {
        {QStringLiteral("我的车辆"), QStringLiteral("MyCarViewController"), false},
        {QStringLiteral("我的证件"), QStringLiteral("MyCardViewController"), false},
        {QStringLiteral("我的业务"), QStringLiteral("WoYwViewController"), false},
        {QStringLiteral("我的预约"), QStringLiteral("MyYuYueViewController"), false},
        {QStringLiteral("消息中心"), QStringLiteral("NotificationCenterViewController"), false},
        {QStringLiteral("修改密码"), QStringLiteral("ChangePWDViewController"), true},
        {QStringLiteral("修改头像"), QString(), true},
        {QStringLiteral("修改电话"), QStringLiteral("ZORPhoneViewController"), true},
    };
    return table;
}
} // namespace

MyZORViewController::MyZORViewController(QObject *parent)
    : BaseViewController(parent)
{}

QStringList MyZORViewController::rowTitles()
{
    QStringList titles;
    for (const Row &row : rows())
        titles << row.title;
    return titles;
}

void MyZORViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的众安行"));
    setGestureProtected(true);

    m_tableview = new TableView(TableView::Style::Plain, view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([](TableView *, int) { return int(rows().size()); })
        .onCellForRowAtIndexPath([](TableView *table, const IndexPath &indexPath) {
            const QString identifier = QStringLiteral("ZORcell");
            auto *cell = qobject_cast<ZORcell *>(table->dequeueReusableCell(identifier));
            if (!cell)
                cell = new ZORcell(TableViewCell::Style::Default, identifier);
            cell->setTitle(rows().at(indexPath.row).title);
            return static_cast<TableViewCell *>(cell);
        });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    m_tableview->setGeometry(view()->rect());
    m_tableview->show();
    m_tableview->reloadData();
    view()->installEventFilter(this);
}

bool MyZORViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableview && isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        m_tableview->setGeometry(view()->rect());
    return BaseViewController::eventFilter(watched, event);
}

void MyZORViewController::openRow(int index)
{
    if (index < 0 || index >= rows().size())
        return;
    const Row &row = rows().at(index);
    if (row.needsNetwork && !ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    if (row.screen.isEmpty() || !ScreenRegistry::contains(row.screen)) {
        qCInfo(lcUserCentre) << "no screen yet for" << row.title;
        return;
    }
    ViewController *screen = ScreenRegistry::create(row.screen);
    if (!screen)
        return;
    if (auto *cars = qobject_cast<MyCarViewController *>(screen))
        cars->setMyzor(QStringLiteral("MyZOR"));
    else if (index == 1)
        screen->setTitle(QStringLiteral("我的证件"));
    else if (index == 5)
        screen->setTitle(QStringLiteral("修改密码")); // this title gives the change form
    navigationController()->pushViewController(screen, true);
}
