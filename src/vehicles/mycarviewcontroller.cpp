/*
 * Shows the user's vehicles in a grouped table under a white header holding a tip and an add
 * button. The list is kept in m_carsArray as shared records, which are handed to the cells and to
 * the details screen. Each appearance starts the pull-to-refresh header; its action lists the
 * vehicles for the session's user and rebuilds the array, and an empty list shows a centred text.
 * A cell's long press comes back through deleteCar, which asks for confirmation. A subscribed
 * vehicle has its subscription cancelled before the delete; an unsubscribed one is deleted at
 * once. A successful delete refreshes the list again.
 */
#include "mycarviewcontroller.h"

#include "addcarviewcontroller.h"
#include "cardetailsviewcontroller.h"
#include "vehiclesapi.h"
#include "vehicleslog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewhelpers.h"
#include "widgets/vehicleviews.h"

#include <QLabel>
#include <QPointer>

namespace {
// Height of the header. The table fills the view below it, and the 40-high add button is centred
// in it: (100 − 40) / 2 = 30.
constexpr int HeaderHeight = 100;
} // namespace

MyCarViewController::MyCarViewController(QObject *parent)
    : BaseViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("MyCarView"));
}

void MyCarViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的车辆"));
    setGestureProtected(true);
    AnalyticsService::event(QStringLiteral("my_vehicle"));
    QWidget *root = view();
    const int w = root->width();

    auto *header = new QWidget(root);
    header->setObjectName(QStringLiteral("carsHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#carsHeader { background: white; }"));
    header->setGeometry(0, 0, w, HeaderHeight);
    m_addButton = new KvBtn(QStringLiteral("添 加"), header);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    QPalette pal = m_addButton->palette();
    pal.setColor(QPalette::Button, QColor::fromRgbF(1.0f, 0.8f, 0.25f));
    pal.setColor(QPalette::ButtonText, Qt::black);
    m_addButton->setPalette(pal);
    m_addButton->setAutoFillBackground(true);
    // The button sits 10 px from the right edge and is 80 wide, and the tip takes the width to its
    // left. On a 320-wide view the button spans x 230..310 and the tip 10..230.
    m_addButton->setGeometry(w - 10 - 80, (HeaderHeight - 40) / 2, 80, 40);
    connect(m_addButton, &KvBtn::clicked, this, &MyCarViewController::addMyCar);
    auto *tip = new QLabel(header);
    tip->setObjectName(QStringLiteral("tipLabel"));
    tip->setWordWrap(true);
    tip->setText(
        QStringLiteral("我的车辆列表\n温馨提示:车辆信息长按可删除,点击可查询或修改,下拉可刷新。"));
    tip->setGeometry(10, 0, m_addButton->x() - 10, HeaderHeight);
    header->show();

    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setRowHeight(60);
    m_tableview->setSectionHeaderHeight(1);
    m_tableview->setTableFooterView(new QWidget);
    const QString identifier = QStringLiteral("Cell");
    // Each cell is created with this controller as its delegate, so a long press on any row
    // reaches deleteCar.
    m_tableview->registerCell(identifier, [this, identifier] {
        auto *cell = new VehicleCell(identifier);
        cell->setDelegete(this);
        return cell;
    });
    // The row count is the array's size. Rows are read with value(), which gives an empty pointer
    // for a row past the end, and setData accepts that.
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_carsArray.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                auto *cell
                    = static_cast<VehicleCell *>(table->dequeueReusableCell(identifier, indexPath));
                cell->setData(m_carsArray.value(indexPath.row));
                return cell;
            });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            // The selection is cleared at once, so the row is not left highlighted when the user
            // comes back.
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    VehicleViews::fillBelow(m_tableview, root, HeaderHeight);
    m_tableview->show();
    m_refresh = new RefreshHeader(m_tableview, [this] { headerRefresh(); });

    // The empty-list text is a child of the table and starts hidden; showList decides when it
    // shows.
    m_label = new QLabel(QStringLiteral("暂无车辆信息。"), m_tableview);
    m_label->setObjectName(QStringLiteral("emptyLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->hide();

    // Only the user-centre marker gets a back item that pops this screen. The marker is read here,
    // so it must be set before the view loads.
    if (m_Myzor == QLatin1String("MyZOR")) {
        navigationItem()->setLeftBarButtonItem(new BarButtonItem(
            QIcon(ImageUtil::pixmapNamed(QStringLiteral("img_toleft"))),
            [this] { safsdfas(); },
            navigationItem()));
    }
}

void MyCarViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Every return (first display, back from the details, the add form closed) reloads.
    m_refresh->beginRefreshing();
}

void MyCarViewController::headerRefresh()
{
    qCDebug(lcVehicles) << "下拉刷新";
    // A refresh that goes out hides the empty-list text; only a list that arrives shows it
    // again, so a refused or failed refresh leaves it hidden.
    if (ShareModel::shareInstance()->NetWorking())
        m_label->hide();
    QPointer<MyCarViewController> self(this);
    // Every ending, the refusal without network included, ends the refreshing state.
    VehiclesApi::listVehicles(
        view(),
        ShareModel::shareInstance()->muserid(),
        [self](const QList<VehicleModel> &vehicles) {
            if (!self)
                return;
            self->showList(vehicles);
            self->m_refresh->endRefreshing();
        },
        [self](const ServiceResult &result) {
            qCInfo(lcVehicles) << "vehicle list not loaded; errCode" << result.errCode;
            if (self)
                self->m_refresh->endRefreshing();
        });
}

void MyCarViewController::showList(const QList<VehicleModel> &vehicles)
{
    // The array is rebuilt from scratch on each list, so a deleted vehicle disappears. Each
    // vehicle becomes a new shared record, and older records stay only with screens that still
    // hold them.
    m_carsArray.clear();
    for (const VehicleModel &vehicle : vehicles)
        m_carsArray.append(std::make_shared<VehicleModel>(vehicle));
    qCInfo(lcVehicles) << "vehicles listed:" << m_carsArray.size();
    m_tableview->reloadData();
    // Centred on the screen's view, 320 × 30.
    const QPoint centre = m_tableview->mapFrom(view(), view()->rect().center());
    m_label->setGeometry(centre.x() - 160, centre.y() - 15, 320, 30);
    m_label->setVisible(m_carsArray.isEmpty());
    // Raised above the reloaded rows so the text is not hidden behind the table's contents.
    m_label->raise();
}

void MyCarViewController::openRow(int row)
{
    NavigationController *nav = navigationController();
    // A row past the array's end, from a tap on a list that has changed, or a screen with no
    // navigation stack, opens nothing.
    if (!nav || row < 0 || row >= m_carsArray.size())
        return;
    auto *details = new CarDetailsViewController;
    details->setModel(m_carsArray.at(row));
    nav->pushViewController(details, true);
}

void MyCarViewController::addMyCar()
{
    AddCarViewController::presentFrom(this, new AddCarViewController);
}

void MyCarViewController::deleteCar(const std::shared_ptr<VehicleModel> &car)
{
    QPointer<MyCarViewController> self(this);
    AlertView::show(
        QStringLiteral("删除提示"),
        QStringLiteral("确定删除该车辆？"),
        QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [self, car](int index) {
            // Only button index 1 goes on to delete. Every other index, and a screen that is
            // already gone, does nothing.
            if (!self || index != 1)
                return;
            // A subscribed vehicle is deleted only in the cancel's success callback. An
            // unsubscribed one is deleted straight away.
            if (car->isSubscribed())
                self->unsubscribeInformation(car);
            else
                self->deleteCarNow(car);
        },
        view());
}

void MyCarViewController::unsubscribeInformation(const std::shared_ptr<VehicleModel> &car)
{
    // No overlay: the delete that follows shows its own.
    const ServiceCall::Options options{.refusalToast = false, .oneAtATime = true};
    QPointer<MyCarViewController> self(this);
    VehiclesApi::unsubscribe(
        view(),
        car->feedId,
        [self, car](const QString &) {
            qCDebug(lcVehicles) << "取消订阅成功，可以删除了";
            // The shared record is marked unsubscribed before the delete is sent. Any screen still
            // holding the record then sees the change, even if the delete fails.
            car->feedId.clear();
            if (self)
                self->removeVehicle(car, true);
        },
        [self](const ServiceResult &result) {
            qCInfo(lcVehicles) << "subscription not cancelled; errCode" << result.errCode;
            // With the refusal toast off for this call, a refusal gets this alert instead. Other
            // failures are only logged.
            if (self && result.kind == ServiceResult::Refused)
                NSHelper::showAlertTitle(QStringLiteral("删除失败，请稍后重试。"), self->view());
        },
        options);
}

void MyCarViewController::deleteCarNow(const std::shared_ptr<VehicleModel> &car)
{
    // A plain delete: followsCancel is false, so a failed delete leaves the list as it stands.
    removeVehicle(car, false);
}

void MyCarViewController::removeVehicle(const std::shared_ptr<VehicleModel> &car,
                                        bool followsCancel)
{
    QPointer<MyCarViewController> self(this);
    VehiclesApi::deleteVehicle(
        view(),
        car->vehicleId,
        [self](const QString &msg) {
            if (!self)
                return;
            NSHelper::showAlertTitle(msg, self->view());
            // Reloads through the refresh header, so the list then shows the server's vehicles
            // without the deleted one.
            self->m_refresh->beginRefreshing();
        },
        [self, followsCancel](const ServiceResult &result) {
            qCInfo(lcVehicles) << "vehicle not deleted; errCode" << result.errCode;
            // After a cancel the subscription is gone whatever became of the delete: the list
            // must show what the server holds now.
            if (self && followsCancel)
                self->m_refresh->beginRefreshing();
        });
}

// Pops this screen. It is the action of the back item that only the user-centre caller gets.
void MyCarViewController::safsdfas()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
