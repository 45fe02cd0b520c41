/*
 * Builds the feedback form: a kind field with a drop-down button, a hidden list of kinds beneath
 * it, a text view, a contact field and a submit button, stacked in a column that is laid out again
 * whenever the root view is resized. Picking a row writes its kind into the field, stores its
 * 1-based number in m_index and closes the list by clicking the drop-down button, whose handler
 * animates the list open or shut. Submit checks the network and the text, then sends contact, text
 * and m_index. Each callback goes through a QPointer and does nothing once the controller is gone.
 */
#include "zorfeedbackviewcontroller.h"

#include "accountapi.h"
#include "accountlog.h"
#include "selectioncell.h"
#include "tableviewwithblock.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/viewhelpers.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include <QEvent>
#include <QPointer>

namespace {

// One border, radius and white background shared by the kind field, the text view and the contact
// field; each pastes it into its own style sheet with arg.
const QString BorderStyle = QStringLiteral(
    "border: 0.5px solid rgb(179, 179, 179); border-radius: 5px; background: white;");
// The system's light grey: two thirds white.
const QColor ListBorderColor(170, 170, 170);

} // namespace

ZORFeedbackViewController::ZORFeedbackViewController(QObject *parent)
    : Base2ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("ZORFeedbackView"));
}

QStringList ZORFeedbackViewController::feedbackKinds()
{
    return {QStringLiteral("功能意见"),
            QStringLiteral("界面意见"),
            QStringLiteral("功能建议与需求"),
            QStringLiteral("操作意见和建议"),
            QStringLiteral("流量问题"),
            QStringLiteral("其他")};
}

void ZORFeedbackViewController::viewDidLoad()
{
    Base2ViewController::viewDidLoad();
    setTitle(QStringLiteral("反馈"));
    AnalyticsService::event(QStringLiteral("feedback"));
    // Kind 1 matches the placeholder 功能意见 set below, so a form sent without opening the list goes
    // as the first kind.
    m_index = QStringLiteral("1");
    QWidget *root = view();
    AccountForm::endEditingOnTap(root);

    // Made without a parent; setRightView further down places it inside the kind field.
    m_dorpDownBtn = new KvBtn;
    m_dorpDownBtn->setObjectName(QStringLiteral("dorpDownBtn"));
    m_dorpDownBtn->resize(30, 30);
    m_dorpDownBtn->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("down_more"))));
    m_dorpDownBtn->setIconSize(QSize(20, 20));
    connect(
        m_dorpDownBtn, &QPushButton::clicked, this, &ZORFeedbackViewController::dorpDownBtnClick);
    m_isOpened = false;

    m_textfield = new TextField(root);
    m_textfield->setObjectName(QStringLiteral("textfield"));
    m_textfield->setStyleSheet(
        QStringLiteral("TextField { %1 padding-left: 6px; }").arg(BorderStyle));
    m_textfield->setPlaceholderText(QStringLiteral("功能意见"));
    m_textfield->setRightView(m_dorpDownBtn);

    m_tb = new TableViewWithBlock(root);
    m_tb->setObjectName(QStringLiteral("tb"));

    m_tfContent = new TextView(root);
    m_tfContent->setObjectName(QStringLiteral("tfContent"));
    QFont font = m_tfContent->font();
    font.setPixelSize(14);
    m_tfContent->setFont(font);
    m_tfContent->setStyleSheet(QStringLiteral("TextView { %1 }").arg(BorderStyle));
    m_tfContent->setPlaceholder(QStringLiteral(" 请输入反馈内容"));
    m_tfContent->setMaximumLength(MaxContentLength);

    m_tfEmail = new TextField(root);
    m_tfEmail->setObjectName(QStringLiteral("tfEmail"));
    m_tfEmail->setStyleSheet(
        QStringLiteral("TextField { %1 padding-left: 6px; }").arg(BorderStyle));
    m_tfEmail->setPlaceholderText(QStringLiteral("请输入联系方式"));
    m_tfEmail->setClearButtonEnabled(true);
    // The contact starts as the session's mobile number and stays editable.
    m_tfEmail->setText(ShareModel::shareInstance()->mobile());

    auto *submit = new BorderedButton(QStringLiteral("反  馈"), root);
    submit->setBorderColor(QColor::fromRgbF(1.0f, 0.8f, 0.25f));
    submit->setBorderWidth(1);
    submit->setCornerRadius(5);
    m_submit = submit;
    m_submit->setObjectName(QStringLiteral("submit"));
    connect(m_submit, &QPushButton::clicked, this, &ZORFeedbackViewController::Submit);

    m_isOpened = false;
    initList();
    // Drawn over the rows, as the open list lies over the text view.
    ViewProps::setBorder(m_tb, ListBorderColor, 2);
    // The list starts hidden, and raise keeps it above the text view it overlaps once it is shown.
    m_tb->hide();
    m_tb->raise();
    layoutForm();
    root->installEventFilter(this);
}

void ZORFeedbackViewController::layoutForm()
{
    // With a 320-pixel view, w is 300: the kind field spans y 10 to 54, the list starts at 57, the
    // text view at 65 (to 154), the contact at 165 (to 209) and the button at 220.
    const int w = view()->width() - 20;
    m_textfield->setGeometry(10, 10, w, 45);
    // The list keeps whatever height the drop-down animation gave it, so a resize neither opens
    // nor shuts it.
    const int listHeight = m_tb->height();
    m_tb->setGeometry(10, m_textfield->geometry().bottom() + 1 + 2, w, listHeight);
    m_tfContent->setGeometry(10, m_textfield->geometry().bottom() + 1 + 10, w, 90);
    m_tfEmail->setGeometry(10, m_tfContent->geometry().bottom() + 1 + 10, w, 45);
    m_submit->setGeometry(10, m_tfEmail->geometry().bottom() + 1 + 10, w, 45);
}

bool ZORFeedbackViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes that come before viewDidLoad has built the widgets are skipped; m_submit is the last
    // of them that it sets.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize && m_submit)
        layoutForm();
    return Base2ViewController::eventFilter(watched, event);
}

void ZORFeedbackViewController::initList()
{
    const QStringList kinds = feedbackKinds();
    QPointer<ZORFeedbackViewController> self(this);
    // The row count and the cells read a copy of the kinds, so the list has six rows in
    // feedbackKinds order.
    m_tb->initTableViewDataSourceAndDelegate(
        [kinds](TableView *, int) { return int(kinds.size()); },
        [kinds](TableView *table, const IndexPath &path) -> TableViewCell * {
            const QString identifier = QStringLiteral("SelectionCell");
            TableViewCell *cell = table->dequeueReusableCell(identifier);
            if (!cell)
                cell = new SelectionCell(TableViewCell::Style::Default, identifier);
            cell->textLabel()->setText(kinds.value(path.row));
            return cell;
        },
        [self](TableView *table, const IndexPath &path) {
            if (!self)
                return;
            // If the row's cell can't be had, the field keeps its old text while m_index still
            // changes.
            if (TableViewCell *cell = table->cellForRow(path))
                self->m_textfield->setText(cell->textLabel()->text());
            // Row 0 sends "1", and row 5 (其他) sends "6".
            self->m_index = QString::number(path.row + 1);
            // As a tap on the drop-down button: closes the list.
            self->m_dorpDownBtn->click();
        });
}

void ZORFeedbackViewController::dorpDownBtnClick()
{
    const QPixmap arrow = ImageUtil::pixmapNamed(QStringLiteral("down_more"));
    QPointer<ZORFeedbackViewController> self(this);
    QRect frame = m_tb->geometry();
    // m_isOpened changes only when an animation ends, so a click during the opening animation
    // takes this branch again.
    if (!m_isOpened) {
        m_tb->show();
        m_tb->raise();
        m_dorpDownBtn->setIcon(QIcon(arrow));
        frame.setHeight(ListOpenHeight);
        ViewAnimation({ListAnimationMs}).frame(m_tb, frame).start([self](bool) {
            if (self)
                self->m_isOpened = true;
        });
        return;
    }
    m_dorpDownBtn->setIcon(QIcon(arrow));
    // The list shuts to a height of 1, not 0, and is hidden when the animation ends; the next open
    // grows it from there to ListOpenHeight.
    frame.setHeight(1);
    ViewAnimation({ListAnimationMs}).frame(m_tb, frame).start([self](bool) {
        if (!self)
            return;
        self->m_isOpened = false;
        self->m_tb->hide();
    });
}

void ZORFeedbackViewController::Submit()
{
    AccountForm::endEditing(view());
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    const QString context = m_tfContent->text();
    // A null or empty text stops here with an alert, before any request is made.
    if (NSStringEx::isNullOrEmpty(context)) {
        NSHelper::showAlertTitle(QStringLiteral("请输入更多的反馈信息"), view());
        return;
    }
    // A second tap while the first one is on its way sends nothing more (one at a time).
    QPointer<ZORFeedbackViewController> self(this);
    // The type sent is the number of the picked kind, or "1" if none was picked.
    AccountApi::sendFeedback(
        view(),
        {.contact = m_tfEmail->text(), .text = context, .type = m_index},
        [self](const QString &msg) {
            if (!self)
                return;
            qCInfo(lcAccount) << "feedback sent";
            self->m_tfContent->clear();
            NSHelper::showAlertTitle(msg, self->view());
        },
        [](const ServiceResult &result) {
            qCInfo(lcAccount) << "feedback refused or failed; errCode" << result.errCode;
        });
}
