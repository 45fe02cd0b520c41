/*
 * Shows one violation as nine caption–value rows in a table that cannot be selected. allKeys gives
 * the captions and valueForRow gives the value for the same row index; heightForRow sizes each
 * row. The model must be set before the view loads. viewDidLoad loads the plate codes before it
 * builds the table, because row 0 names the plate type through them.
 */
#include "wzdetailsviewcontroller.h"

#include "captionvaluecell.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/table/tableview.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

#include <QLabel>

namespace {
// These are indices into allKeys: "处理情况:" is the ninth caption and "违法行为:" the sixth. If the
// captions are reordered, these indices must change with them.
constexpr int StateRow = 8;
constexpr int OffenceRow = 5;
} // namespace

wzDetailsViewController::wzDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("wzDetailsView"));
}

QStringList wzDetailsViewController::allKeys()
{
    return {QStringLiteral("号牌种类:"),
            QStringLiteral("车牌号码:"),
            QStringLiteral("违法编号:"),
            QStringLiteral("违法时间:"),
            QStringLiteral("违法地址:"),
            QStringLiteral("违法行为:"),
            QStringLiteral("违法记分数:"),
            QStringLiteral("罚款金额:"),
            QStringLiteral("处理情况:")};
}

// Each row's value pairs with allKeys by index. Any row outside 0–8 answers an empty text.
QString wzDetailsViewController::valueForRow(int row) const
{
    switch (row) {
    case 0: {
        // A code that stands twice is named by its later row.
        const auto type = m_codes.typeOfCode(m_model.hpzl, PlateCodes::Match::Last);
        return type ? type->dm_name : PlateCodes::unknownTypeName();
    }
    case 1:
        return m_model.hphm;
    case 2:
        return VehicleForms::violationNumberText(m_model.wfbh);
    case 3:
        return m_model.wfsj;
    case 4:
        return m_model.wfdz;
    case 5:
        return m_model.wfxw;
    case 6:
        return m_model.wfjfs;
    case 7:
        return m_model.fkje;
    case 8:
        return m_model.clbj;
    }
    return {};
}

qreal wzDetailsViewController::heightForRow(int row, const wzModel &model)
{
    if (row != OffenceRow)
        return 40;
    // The offence row is never shorter than the others: if its text measures, say, 22 high, it
    // still gets 40.
    QFont font;
    font.setPixelSize(18);
    font.setBold(true);
    return qMax<qreal>(40, BoundedTextLabel::measuredHeight(model.wfxw, font, 200, 2000));
}

void wzDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("机动车违法详情"));
    // Must come before the table exists, since the cell for row 0 reads the plate codes.
    m_codes.searchCarType();

    m_table = new TableView(TableView::Style::Plain, view());
    m_table->setObjectName(QStringLiteral("violationDetails"));
    m_table->setTableFooterView(new QWidget);
    m_table->setAllowsSelection(false);
    const QString identifier = QStringLiteral("Cell");
    m_table->registerCell(
        identifier, [identifier] { return new CaptionValueCell(identifier, 0.3, Qt::AlignLeft); });
    m_table->useBlocksForDataSource()
        .onNumberOfRowsInSection([](TableView *, int) { return int(allKeys().size()); })
        .onCellForRowAtIndexPath([this, identifier](TableView *table,
                                                    const IndexPath &indexPath) -> TableViewCell * {
            auto *cell = static_cast<CaptionValueCell *>(
                table->dequeueReusableCell(identifier, indexPath));
            cell->setTexts(allKeys().at(indexPath.row), valueForRow(indexPath.row));
            // Only the handling state is red.
            cell->label04()->setStyleSheet(
                indexPath.row == StateRow ? QStringLiteral("QLabel { color: red; }") : QString());
            return cell;
        });
    m_table->useBlocksForDelegate().onHeightForRowAtIndexPath(
        [this](TableView *, const IndexPath &indexPath) {
            // Reads m_model on each call, so row heights always follow the violation being shown.
            return heightForRow(indexPath.row, m_model);
        });
    VehicleViews::fillBelow(m_table, view());
    m_table->show();
    m_table->reloadData();
}
