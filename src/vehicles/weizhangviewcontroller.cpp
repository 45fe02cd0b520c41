#include "weizhangviewcontroller.h"

#include "carviewcell.h"
#include "vehicleslog.h"
#include "vehicleviews.h"
#include "wzdetailsviewcontroller.h"

#include "core/stringhelpers.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>

QJsonObject ViolationQuery::info() const
{
    return {{QStringLiteral("CLSBDH"), CLSBDH},
            {QStringLiteral("FDJH"), FDJH},
            {QStringLiteral("FZJG"), FZJG},
            {QStringLiteral("HPHM"), HPHM},
            {QStringLiteral("HPZL"), HPZL},
            {QStringLiteral("pageNo"), QStringLiteral("1")}};
}

WeiZhangViewController::WeiZhangViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("WeiZhangView"));
}

bool WeiZhangViewController::queryAndOpen(ViewController *from,
                                          const ViolationQuery &query,
                                          const ServiceCall::Options &options,
                                          ServiceCall::Failure onFailure)
{
    QPointer<ViewController> screen(from);
    return ServiceCall::get(
        from->view(),
        QStringLiteral("app/trafficInfo_selectJDCWZXX"),
        query.info(),
        options,
        [screen](const QJsonObject &reply) {
            NavigationController *nav = screen ? screen->navigationController() : nullptr;
            if (!nav)
                return;
            auto *list = new WeiZhangViewController;
            list->setWzDict(reply);
            nav->pushViewController(list, true);
            screen->navigationItem()->setBackBarButtonItem(
                new BarButtonItem(QString(), {}, screen->navigationItem()));
        },
        std::move(onFailure));
}

void WeiZhangViewController::setWzDict(const QJsonObject &reply)
{
    m_wzDict = reply;
    // Only the entries that describe a violation are rows.
    m_wzDict.insert(QStringLiteral("resultData"),
                    NSDictionaryExtend::objectsIn(reply.value(QStringLiteral("resultData"))));
}

QJsonObject WeiZhangViewController::item(int row) const
{
    return m_wzDict.value(QStringLiteral("resultData")).toArray().at(row).toObject();
}

void WeiZhangViewController::viewDidLoad()
{
    setTitle(QStringLiteral("机动车违法记录(点击进入违法详情)"));
    // The whole title is the hint to tap a row: a smaller font keeps all of it in the bar.
    auto *titleLabel = new QLabel(title());
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel->font();
    font.setBold(true);
    int pixels = 17;
    const int room = 216;
    do {
        font.setPixelSize(pixels);
    } while (QFontMetrics(font).horizontalAdvance(title()) > room && --pixels > 10);
    titleLabel->setFont(font);
    titleLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->resize(room, 44);
    navigationItem()->setTitleView(titleLabel);
    const QJsonArray items = m_wzDict.value(QStringLiteral("resultData")).toArray();
    qCInfo(lcVehicles) << "violations listed:" << items.size();

    m_table = new TableView(TableView::Style::Plain, view());
    m_table->setObjectName(QStringLiteral("violations"));
    m_table->setRowHeight(100);
    m_table->setTableFooterView(new QWidget);
    const QString identifier = QStringLiteral("Cell");
    m_table->registerCell(identifier, [identifier] { return new CarViewCell(identifier); });
    m_table->useBlocksForDataSource()
        .onNumberOfRowsInSection([items](TableView *, int) { return int(items.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                auto *cell
                    = static_cast<CarViewCell *>(table->dequeueReusableCell(identifier, indexPath));
                cell->setModel(wzModel::initWithAttributes(item(indexPath.row)));
                return cell;
            });
    m_table->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    VehicleViews::fillBelow(m_table, view());
    m_table->show();

    if (items.isEmpty()) {
        m_emptyLabel = new QLabel(QStringLiteral("未查询到该车辆未处理的违法信息"), m_table);
        m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
        m_emptyLabel->setAlignment(Qt::AlignCenter);
        m_emptyLabel->setGeometry(20, 100, view()->width() - 40, 40);
        m_emptyLabel->show();
    }
    m_table->reloadData();
}

void WeiZhangViewController::openRow(int row)
{
    NavigationController *nav = navigationController();
    if (!nav || row < 0 || row >= m_wzDict.value(QStringLiteral("resultData")).toArray().size())
        return;
    auto *details = new wzDetailsViewController;
    details->setModel(wzModel::initWithAttributes(item(row)));
    nav->pushViewController(details, true);
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
}
