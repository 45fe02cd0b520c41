/*
 * Lists the offices the reference database holds for the police type set before load and the
 * shared model's GUID, one section per office and three rows each: address, working hours and
 * telephone. viewDidLoad fills the captions, sends an analytics event, builds the table and reads
 * the offices once through selectAddress before the first reload. After that, the table pulls
 * counts, cells, heights and headers from m_newsArray and m_allKeys. The static detail, rowHeight
 * and headerName give one office's row text, row height and section title.
 */
#include "addressdetailscontroller.h"

#include "guideitems.h"
#include "guidelog.h"

#include "core/analyticsservice.h"
#include "core/db/referencedatabase.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/characterwraplabel.h"
#include "widgets/captiondetailcell.h"
#include "widgets/textrowheight.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int HeaderHeight = 50;
} // namespace

addressDetailsController::addressDetailsController(QObject *parent)
    : ViewController(parent)
{}

// The row index picks the field: 0 is the address, 1 is gzsj, 2 is the telephone. Any other row, a
// negative one included, gives an empty string.
QString addressDetailsController::detail(const bldzModel &office, int row)
{
    switch (row) {
    case 0:
        return office.address;
    case 1:
        return office.gzsj;
    case 2:
        return office.phone;
    default:
        return {};
    }
}

// Row 0 is sized by TextRowHeight::grownOr80 and row 1 by TextRowHeight::grown. The telephone row
// and any other row are a fixed 80.
qreal addressDetailsController::rowHeight(int row, const QString &detail)
{
    if (row == 0)
        return TextRowHeight::grownOr80(detail);
    if (row == 1)
        return TextRowHeight::grown(detail);
    return 80;
}

QString addressDetailsController::headerName(const bldzModel &office)
{
    // Only a null dept shows the placeholder "暂无数据"; an empty but non-null dept shows as empty.
    return office.dept.isNull() ? QStringLiteral("暂无数据") : office.dept;
}

void addressDetailsController::viewDidLoad()
{
    setTitle(QStringLiteral("业务办理地址"));
    // The number of captions sets the rows per section, so it must stay in step with the cases of
    // detail().
    m_allKeys
        = {QStringLiteral("办理地址:"), QStringLiteral("工作时间:"), QStringLiteral("咨询电话:")};
    const QString event = GuideItems::addressEvent(m_policeType);
    // A police type with no event name, which is any code outside the six GuideItems knows, sends
    // nothing.
    if (!event.isEmpty())
        AnalyticsService::event(event);
    QWidget *root = view();
    m_tableView = new TableView(TableView::Style::Plain, root);
    m_tableView->setObjectName(QStringLiteral("addressTable"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    // The offices are read before the first reload, so the table's first pass already sees every
    // section.
    selectAddress();
    m_tableView->reloadData();
}

void addressDetailsController::selectAddress()
{
    // A code outside the six names no table: no statement runs and the list stays empty.
    if (ReferenceDatabase::officeTable(m_policeType).isNull())
        return;
    // After an open failure the list is still set from takeValue, after the warning below.
    auto offices = ReferenceDatabase().offices(m_policeType, ShareModel::shareInstance()->GUID());
    if (offices.isOpenFailure())
        qCWarning(lcGuide) << "数据库打开失败";
    m_newsArray = offices.takeValue();
}

int addressDetailsController::numberOfSections(TableView *)
{
    // There is one section per office, so with no offices the table asks for neither rows nor
    // headers.
    return int(m_newsArray.size());
}

int addressDetailsController::numberOfRows(TableView *, int)
{
    return int(m_allKeys.size());
}

TableViewCell *addressDetailsController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("Cell");
    auto *cell = qobject_cast<CaptionDetailCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new CaptionDetailCell(
            CaptionDetailCell::Layout::guide(), identifier, TableViewCell::Style::Value2);
    }
    cell->setTitle(m_allKeys.value(indexPath.row));
    // QList::value gives a default bldzModel for an out-of-range section, so a stale index yields
    // empty text rather than an invalid access.
    cell->setDetail(detail(m_newsArray.value(indexPath.section), indexPath.row));
    return cell;
}

qreal addressDetailsController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // The height is computed from the same text the cell shows, so a long address makes its row
    // taller.
    return rowHeight(indexPath.row, detail(m_newsArray.value(indexPath.section), indexPath.row));
}

qreal addressDetailsController::heightForHeader(TableView *, int)
{
    return HeaderHeight;
}

QWidget *addressDetailsController::viewForHeader(TableView *, int section)
{
    // Each call builds a new header. The caption keeps a fixed width of 80 and the name label
    // takes the rest of the width through stretch 1.
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("officeHeader"));
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, QColor(255, 190, 0));
    pal.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(pal);
    auto *caption = new QLabel(QStringLiteral("办理单位:"), header);
    caption->setFixedWidth(80);
    auto *name = new CharacterWrapLabel(header);
    name->setObjectName(QStringLiteral("officeName"));
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setText(headerName(m_newsArray.value(section)));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    layout->addWidget(caption);
    layout->addWidget(name, 1);
    return header;
}

void addressDetailsController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Rows lead nowhere; a tap only clears the selection.
    table->deselectRow(indexPath, true);
}
