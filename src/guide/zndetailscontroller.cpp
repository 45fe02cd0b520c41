/*
 * Shows one guide as a plain table: a header label with the guide's name, then one row for each
 * caption, showing the guide object's string at the key with the same index. viewDidLoad reads the
 * guide for m_guid from the reference database before the first reloadData. The header label is
 * made on demand, and its height is measured for the table's width. captions() and keys() must
 * keep the same length and order, because row i shows caption i beside the value of key i.
 */
#include "zndetailscontroller.h"

#include "guidelog.h"

#include "core/db/referencedatabase.h"
#include "core/stringhelpers.h"
#include "platform/system/application.h"
#include "platform/ui/controls/characterwraplabel.h"
#include "widgets/captiondetailcell.h"
#include "widgets/textrowheight.h"

#include <QLabel>
#include <QVBoxLayout>

ZNDetailsController::ZNDetailsController(QObject *parent)
    : ViewController(parent)
{}

QStringList ZNDetailsController::captions()
{
    return {QStringLiteral("办理时间:"),
            QStringLiteral("法律依据:"),
            QStringLiteral("所需材料:"),
            QStringLiteral("办理流程:"),
            QStringLiteral("备注:")};
}

QStringList ZNDetailsController::keys()
{
    return {QStringLiteral("workDateTime"),
            QStringLiteral("CasePursuant"),
            QStringLiteral("CaseMaterial"),
            QStringLiteral("blbz"),
            QStringLiteral("qtsm")};
}

QString ZNDetailsController::headerText(const std::optional<QJsonObject> &guide)
{
    const QString name
        = guide ? NSDictionaryExtend::stringForKey(*guide, QStringLiteral("caseName")) : QString();
    // Without a guide, or a guide without a name, the header says so rather than stay blank.
    if (name.trimmed().isEmpty())
        return QStringLiteral("暂无数据");
    // Two leading spaces indent the name; for example, "ABC" becomes "  ABC".
    return QStringLiteral("  ") + name;
}

qreal ZNDetailsController::rowHeight(int row, const QString &detail)
{
    // Row 4, the "备注:" row, uses TextRowHeight::grown; every other row uses grownOr80.
    return row == 4 ? TextRowHeight::grown(detail) : TextRowHeight::grownOr80(detail);
}

void ZNDetailsController::viewDidLoad()
{
    setTitle(QStringLiteral("业务详情"));
    // m_allKeys holds the captions, not the keys: numberOfRows counts it, and each row's title
    // comes from it.
    m_allKeys = captions();
    QWidget *root = view();
    m_tableView = new TableView(TableView::Style::Plain, root);
    m_tableView->setObjectName(QStringLiteral("guideTable"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setSeparatorColor(QColor(0, 128, 255));
    m_tableView->setBackgroundColor(Qt::white);
    // Comes before reloadData so that the table's first pass already sees the guide in its rows
    // and in the header text.
    loadDataSource();
    m_tableView->reloadData();
}

void ZNDetailsController::loadDataSource()
{
    auto guide = ReferenceDatabase().guideDetails(m_guid);
    if (guide.isOpenFailure())
        qCWarning(lcGuide) << "数据库打开失败";
    m_resultDict = guide.takeValue();
}

QString ZNDetailsController::detail(int row) const
{
    // A row's value is looked up by the key at the same index as its caption; with no guide
    // loaded, every detail is empty.
    return m_resultDict ? NSDictionaryExtend::stringForKey(*m_resultDict, keys().value(row))
                        : QString();
}

QLabel *ZNDetailsController::Headerview()
{
    // The table deletes its section views when it reloads; a new one is made then.
    if (!m_header) {
        m_header = new CharacterWrapLabel;
        m_header->setObjectName(QStringLiteral("Headerview"));
        m_header->setAlignment(Qt::AlignCenter);
        m_header->setAutoFillBackground(true);
        QPalette pal = m_header->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, QColor(0, 128, 255));
        m_header->setPalette(pal);
    }
    // The text is set on every call, so the header follows m_resultDict even when the label is
    // reused.
    m_header->setText(headerText(m_resultDict));
    return m_header;
}

int ZNDetailsController::numberOfRows(TableView *, int)
{
    return int(m_allKeys.size());
}

TableViewCell *ZNDetailsController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("Cell");
    auto *cell = qobject_cast<CaptionDetailCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new CaptionDetailCell(
            CaptionDetailCell::Layout::guide(), identifier, TableViewCell::Style::Value2);
    }
    cell->setTitle(m_allKeys.value(indexPath.row));
    cell->setDetail(detail(indexPath.row));
    return cell;
}

qreal ZNDetailsController::heightForRow(TableView *, const IndexPath &indexPath)
{
    return rowHeight(indexPath.row, detail(indexPath.row));
}

qreal ZNDetailsController::heightForHeader(TableView *table, int section)
{
    // Only section 0 has a header.
    if (section != 0)
        return 0;
    QLabel *label = Headerview();
    // Before the table is laid out its width can be 0, so the screen width is measured instead;
    // the section's height is the label's wrapped height plus 20.
    const int width = table->width() > 0 ? table->width() : Application::ScreenWidth;
    return label->heightForWidth(width) + 20;
}

QWidget *ZNDetailsController::viewForHeader(TableView *, int section)
{
    return section == 0 ? Headerview() : nullptr;
}

void ZNDetailsController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
}
