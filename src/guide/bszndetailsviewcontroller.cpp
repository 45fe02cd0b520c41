/*
 * Shows a guide item's details, fetched by m_guid. viewDidLoad sets the captions and builds the
 * table with placeholder rows, then loadDataSource asks GuideApi::itemDetails for the item. The
 * reply is stored in m_resultDict, the captions are reset (dropping the flow chart row when
 * showsFlowChartRow says so), and the table reloads. Cells, heights and the section-0 header all
 * read m_resultDict through GuideItems, so what they show changes only on a reload. A tap on row 5
 * pushes a TFDViewController with the chart's address.
 */
#include "bszndetailsviewcontroller.h"

#include "guideapi.h"
#include "guideitems.h"
#include "guidelog.h"
#include "tfdviewcontroller.h"

#include "core/stringhelpers.h"
#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/captiondetailcell.h"

#include <QVBoxLayout>

namespace {
const QColor Blue(0, 128, 255);
constexpr int DetailsHeaderHeight = 50;
} // namespace

BSZNDetailsViewController::BSZNDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("BSZNDetailsView"));
}

void BSZNDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("业务详情"));
    // Six captions over "未知" until the reply.
    m_allKeys = GuideItems::detailCaptions(true);
    initTableView();
    loadDataSource();
}

void BSZNDetailsViewController::initTableView()
{
    QWidget *root = view();
    m_tableview = new TableView(TableView::Style::Plain, root);
    m_tableview->setObjectName(QStringLiteral("detailsTable"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableview);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setSeparatorColor(QColor::fromRgbF(0, 0.502f, 1.0f));
    m_tableview->setBackgroundColor(QColor::fromRgbF(0.965f, 0.965f, 0.965f));
    // This reload draws the placeholder rows before any request is sent.
    m_tableview->reloadData();
}

void BSZNDetailsViewController::loadDataSource()
{
    // The guard lets a reply that arrives after the screen is deleted return without touching it.
    QPointer<BSZNDetailsViewController> self(this);
    GuideApi::itemDetails(
        view(),
        m_guid,
        [self](const std::optional<QJsonObject> &details) {
            // No details yet for the item: the rows keep "未知".
            if (!self || !details)
                return;
            self->m_resultDict = details;
            // Rows follow the captions: with no flow chart caption the table has five rows, so row
            // 5 cannot be tapped.
            self->m_allKeys = GuideItems::detailCaptions(GuideItems::showsFlowChartRow(*details));
            self->m_tableview->reloadData();
        },
        [](const ServiceResult &result) {
            // The failure is only logged here; the table keeps what it showed before.
            qCInfo(lcGuide) << "item details not loaded; errCode" << result.errCode;
        });
}

QWidget *BSZNDetailsViewController::Headerview()
{
    // The table deletes its section views when it reloads; a new one is made then.
    if (!m_header) {
        // The header is held in a QPointer, so once the table deletes it the pointer reads null
        // and this branch builds it again.
        m_header = new QWidget;
        m_header->setObjectName(QStringLiteral("Headerview"));
        m_header->setAutoFillBackground(true);
        QPalette pal = m_header->palette();
        pal.setColor(QPalette::Window, Qt::white);
        m_header->setPalette(pal);
        // The whole lines the header holds, the last ending in "…" where the name goes on.
        m_userName = new BoundedTextLabel(m_header);
        m_userName->setObjectName(QStringLiteral("userName"));
        m_userName->setAlignment(Qt::AlignCenter);
        QPalette labelPal = m_userName->palette();
        labelPal.setColor(QPalette::WindowText, Blue);
        m_userName->setPalette(labelPal);
        auto *layout = new QVBoxLayout(m_header);
        layout->setContentsMargins(5, 0, 0, 0);
        layout->addWidget(m_userName);
    }
    // The text is set on every call, not only on creation. A reused header therefore shows
    // caseName after the reply and is empty before it.
    m_userName->setText(
        m_resultDict ? NSDictionaryExtend::stringForKey(*m_resultDict, QStringLiteral("caseName"))
                     : QString());
    return m_header;
}

int BSZNDetailsViewController::numberOfRows(TableView *, int)
{
    return int(m_allKeys.size());
}

TableViewCell *BSZNDetailsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("Cell");
    auto *cell = qobject_cast<CaptionDetailCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new CaptionDetailCell(
            CaptionDetailCell::Layout::guide(), identifier, TableViewCell::Style::Value2);
    }
    cell->setTitle(m_allKeys.value(indexPath.row));
    cell->setDetail(GuideItems::detailText(m_resultDict, indexPath.row));
    return cell;
}

qreal BSZNDetailsViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    return GuideItems::detailRowHeight(indexPath.row,
                                       GuideItems::detailText(m_resultDict, indexPath.row));
}

qreal BSZNDetailsViewController::heightForHeader(TableView *, int section)
{
    // Only section 0 has a header, 50 high; any other section gets none.
    return section == 0 ? DetailsHeaderHeight : 0;
}

QWidget *BSZNDetailsViewController::viewForHeader(TableView *, int section)
{
    return section == 0 ? Headerview() : nullptr;
}

void BSZNDetailsViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    // Row 5 is the flow chart row, which exists only when the captions include it.
    if (indexPath.row != 5)
        return;
    // Before the reply there is no chart to open.
    const std::optional<QString> url
        = m_resultDict ? GuideItems::flowChartToOpen(*m_resultDict) : std::nullopt;
    if (!url)
        return;
    auto *page = new TFDViewController;
    page->setUrl(*url);
    // Without a navigation controller the page is never shown, so it is scheduled for deletion
    // instead of being left unowned.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        page->deleteLater();
}
