/*
 * Builds the same-name lookup screen as a grouped table of three one-row sections: the name field,
 * the region row and the query button. The controller is the table's data source and delegate.
 * Each cell is made once per identifier and then reused, and m_textField, m_regionLabel and
 * m_button point into those cells. The region m_TMP starts as the province, is replaced by the
 * picker's callback and is read again when the answer arrives. searchDouble checks the input with
 * SameNameQuery, sends it through GuideApi and shows the count in an alert.
 */
#include "samenameviewcontroller.h"

#include "guideapi.h"
#include "guidelog.h"
#include "samenamequery.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"
#include "query/switchcityviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/filledkvbtn.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Used by both the table and the button cell, so the button row blends into the table's
// background.
const QColor Background(246, 246, 246);

// Only the pixel size changes; family and weight stay those of the label's font.
void setPixelFont(QLabel *label, int px)
{
    QFont font = label->font();
    font.setPixelSize(px);
    label->setFont(font);
}

// A row whose one widget lies in its content view within the given margins.
class InsetCell final : public TableViewCell
{
public:
    InsetCell(const QString &identifier, QWidget *widget, const QMargins &margins)
        : TableViewCell(Style::Value2, identifier)
        , m_widget(widget)
        , m_margins(margins)
    {
        // Reparenting puts the widget in the cell's content view; a reparented widget is hidden
        // until shown again.
        widget->setParent(contentView());
        widget->show();
    }

protected:
    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        // The QPointer lets layout skip a widget that has already been deleted; the widget fills
        // the content view less the margins.
        if (m_widget)
            m_widget->setGeometry(contentView()->rect().marginsRemoved(m_margins));
    }

private:
    QPointer<QWidget> m_widget;
    QMargins m_margins;
};

// The region row: the caption, and the region's name in one line where the detail of the
// row's style lies, ending in "…" when the name is longer than its room.
class RegionCell final : public TableViewCell
{
public:
    explicit RegionCell(const QString &identifier)
        : TableViewCell(Style::Value2, identifier)
    {
        setAccessoryType(Accessory::DisclosureIndicator);
        QLabel *caption = textLabel();
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setPixelFont(caption, 16);
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        caption->setPalette(pal);
        caption->setText(QStringLiteral("查询地区:"));
        // The style's own detail label only marks the place; the name is drawn elided, in the
        // style's detail colour, black.
        detailTextLabel()->hide();
        m_name = new TruncatingLabel(16, Qt::black, contentView());
        m_name->setObjectName(QStringLiteral("regionName"));
        m_name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Called once here so the name label takes the detail label's place before the table lays
        // the cell out.
        layoutSubviews();
    }

    QLabel *name() const { return m_name; }

protected:
    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        if (m_name)
            m_name->setGeometry(detailTextLabel()->geometry());
    }

private:
    TruncatingLabel *m_name = nullptr;
};

} // namespace

SameNameViewController::SameNameViewController(QObject *parent)
    : BaseViewController(parent)
{}

void SameNameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("查同名"));
    // The region starts as the province until the picker returns another.
    m_TMP = GAModel::province();
    initView();
}

void SameNameViewController::initView()
{
    QWidget *root = view();
    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("sameNameTable"));
    // The table follows the view as the navigation controller sizes it.
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableview);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setBackgroundColor(Background);
    m_tableview->setSeparatorsVisible(false);
    m_tableview->show();

    // A tap anywhere but on a row's content or on a control (the name field, the button)
    // ends editing; a tap on a row's content still reaches the table as a row tap.
    m_tap = new TapGestureRecognizer(this);
    // Touches still reach the table and its controls while the tap is recognised.
    m_tap->setCancelsTouchesInView(false);
    m_tap->shouldReceiveTouch = [root](QWidget *target, QPointF) {
        // A target that is a cell's own content view is a row tap and stays with the table.
        auto *cell = target ? qobject_cast<TableViewCell *>(target->parentWidget()) : nullptr;
        if (cell && cell->contentView() == target)
            return false;
        // Walks from the target up to the root; a control anywhere on the way keeps the tap from
        // ending editing.
        for (QWidget *w = target; w && w != root; w = w->parentWidget()) {
            if (GestureRecognizer::isControl(w))
                return false;
        }
        return true;
    };
    m_tap->addAction([this](GestureRecognizer *recognizer) {
        // Only a completed tap hides the keyboard, not one that began or was cancelled.
        if (recognizer->state() == GestureRecognizer::Ended)
            hideKeyBoard();
    });
    m_tap->attach(root);
    // Loaded only after the gesture is attached, so the rows exist with the tap already in place.
    m_tableview->reloadData();
}

TextField *SameNameViewController::textField()
{
    // Made on first use and kept. Because m_textField is a QPointer, a new field is built if the
    // old one was deleted with its cell.
    if (!m_textField) {
        m_textField = new TextField;
        m_textField->setObjectName(QStringLiteral("nameField"));
        m_textField->setPlaceholderText(QStringLiteral("请输入要查询的姓名"));
        auto *icon = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("search")));
        icon->setContentMode(ImageView::ContentMode::AspectFit);
        icon->resize(30, 30);
        m_textField->setLeftView(icon);
        m_textField->setStyleSheet(
            QStringLiteral("TextField { border: none; background: transparent; }"));
    }
    return m_textField;
}

QLabel *SameNameViewController::regionLabel() const
{
    return m_regionLabel;
}

// Three sections of one 60-high row each: name, region, button.
int SameNameViewController::numberOfSections(TableView *)
{
    return 3;
}

int SameNameViewController::numberOfRows(TableView *, int)
{
    return 1;
}

qreal SameNameViewController::heightForRow(TableView *, const IndexPath &)
{
    return 60;
}

TableViewCell *SameNameViewController::cellForRow(TableView *, const IndexPath &indexPath)
{
    switch (indexPath.section) {
    case 0:
        return nameCell();
    case 1:
        return regionCell();
    default:
        return buttonCell();
    }
}

TableViewCell *SameNameViewController::nameCell()
{
    const QString identifier = QStringLiteral("NameCell");
    // A reused name cell already holds the field, so it is returned as is.
    if (TableViewCell *cell = m_tableview->dequeueReusableCell(identifier))
        return cell;
    // The 40-pixel left inset leaves room for the field's left-edge search icon.
    auto *cell = new InsetCell(identifier, textField(), QMargins(40, 0, 0, 0));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QWidget *content = cell->contentView();
    content->setObjectName(QStringLiteral("nameContent"));
    ViewProps::setBorder(content, QColor(128, 128, 128), 0.5);
    return cell;
}

TableViewCell *SameNameViewController::regionCell()
{
    const QString identifier = QStringLiteral("RegionCell");
    // The cast relies on regionCell being the only maker of cells under "RegionCell".
    auto *cell = static_cast<RegionCell *>(m_tableview->dequeueReusableCell(identifier));
    if (!cell)
        cell = new RegionCell(identifier);
    // Re-read on every request so chooseRegion's callback updates the label that is actually on
    // screen.
    m_regionLabel = cell->name();
    // With no region the row shows an empty name.
    m_regionLabel->setText(m_TMP ? m_TMP->ORGNAME : QString());
    return cell;
}

TableViewCell *SameNameViewController::buttonCell()
{
    const QString identifier = QStringLiteral("ButtonCell");
    // A reused button cell keeps its button and connection, so clicked is connected once per
    // button created.
    if (TableViewCell *cell = m_tableview->dequeueReusableCell(identifier))
        return cell;
    m_button = new FilledKvBtn(QStringLiteral("查询"), FilledKvBtn::gold());
    m_button->setObjectName(QStringLiteral("queryButton"));
    connect(m_button, &QPushButton::clicked, this, &SameNameViewController::buttonClick);
    auto *cell = new InsetCell(identifier, m_button, QMargins(30, 5, 30, 5));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Background);
    cell->setSeparatorVisible(false);
    return cell;
}

void SameNameViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // The row is deselected with animation; only the region section acts on a tap.
    table->deselectRow(indexPath, true);
    if (indexPath.section == 1)
        chooseRegion();
}

void SameNameViewController::chooseRegion()
{
    auto *picker = new switchCityViewController;
    // The picker gets its own navigation controller and is presented modally over this screen.
    auto *navigation = new NavigationController(picker);
    navigation->navigationBar()->setBarTintColor(Qt::white);
    // The callback may run after this screen is gone; the guard turns it into a no-op then.
    QPointer<SameNameViewController> self(this);
    picker->setReturnCity([self](const std::optional<GAModel> &chosen) {
        if (!self)
            return;
        // A returned none is stored as is; the next query then stops with the region toast.
        self->m_TMP = chosen;
        // The row shows the new region at once; the table is not reloaded.
        if (QLabel *label = self->regionLabel())
            label->setText(chosen ? chosen->ORGNAME : QString());
    });
    present(navigation, true);
}

void SameNameViewController::hideKeyBoard()
{
    AccountForm::endEditing(view());
}

void SameNameViewController::buttonClick()
{
    searchDouble();
}

void SameNameViewController::searchDouble()
{
    hideKeyBoard();
    // Read before validation, so queryError sees exactly what was typed.
    const QString name = textField()->text();
    const QString error
        = SameNameQuery::queryError(ShareModel::shareInstance()->NetWorking(), name, m_TMP);
    if (!error.isEmpty()) {
        // A toast on the view replaces the request; nothing is sent.
        NSHelper::showAlertTitle(error, view());
        return;
    }
    // The name goes as typed, blanks included.
    QPointer<SameNameViewController> self(this);
    // queryError returns "" only when a region with an ORGID is set, so m_TMP holds a value here.
    GuideApi::sameName(
        view(),
        m_TMP->ORGID,
        name,
        [self](const QString &namesakes) {
            if (!self)
                return;
            // The region at the time the answer arrives.
            const QString region = self->m_TMP ? self->m_TMP->ORGNAME : QString();
            AlertView::show(QStringLiteral("查询结果"),
                            SameNameQuery::resultMessage(region, namesakes),
                            QStringLiteral("确定"),
                            {},
                            {},
                            self->view());
        },
        [](const ServiceResult &result) {
            // A failed query shows no alert; only its errCode is logged.
            qCInfo(lcGuide) << "same-name query not answered; errCode" << result.errCode;
        });
}
