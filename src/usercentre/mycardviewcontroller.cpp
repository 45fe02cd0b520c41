/*
 * Lists the user's documents and routes every action on them. viewDidLoad builds a header with a
 * tip and an add button, a table whose rows read the shared cardsModel records in m_cardsArray,
 * and a pull-to-refresh header whose start runs headerRefresh to fetch the list. The controller is
 * each cell's cardsDelegate: a long press asks to delete, the active row button asks for
 * certification, and a tap pushes the details screen with the row's own record. A successful
 * delete, a saved add form and the first load all go through beginRefreshing, so the list is
 * rebuilt from the server after each of them.
 */
#include "mycardviewcontroller.h"

#include "addcardviewcontroller.h"
#include "carddetailsviewcontroller.h"
#include "cardforms.h"
#include "usercentreapi.h"
#include "usercentrelog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "widgets/vehicleviews.h"

#include <QLabel>
#include <QPointer>

namespace {
// The header's height; the table fills the view below it.
constexpr int HeaderHeight = 100;
} // namespace

MyCardViewController::MyCardViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("MyCardView"));
}

void MyCardViewController::viewDidLoad()
{
    AnalyticsService::event(QStringLiteral("my_documents"));
    QWidget *root = view();
    const int w = root->width();

    auto *header = new QWidget(root);
    header->setObjectName(QStringLiteral("cardsHeader"));
    header->setGeometry(0, 0, w, HeaderHeight);
    m_addButton = new KvBtn(QStringLiteral("添 加"), header);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    QPalette pal = m_addButton->palette();
    pal.setColor(QPalette::Button, QColor::fromRgbF(1.0f, 0.8f, 0.25f));
    pal.setColor(QPalette::ButtonText, Qt::black);
    m_addButton->setPalette(pal);
    m_addButton->setAutoFillBackground(true);
    // The 80 × 40 button sits 10 from the right edge and is centred in the header's height: y =
    // (100 - 40) / 2 = 30.
    m_addButton->setGeometry(w - 10 - 80, (HeaderHeight - 40) / 2, 80, 40);
    connect(m_addButton, &KvBtn::clicked, this, &MyCardViewController::addMyCard);
    m_tip = new QLabel(header);
    m_tip->setObjectName(QStringLiteral("tipLabel"));
    m_tip->setWordWrap(true);
    m_tip->setText(
        QStringLiteral("我的证件列表\n温馨提示:证件信息长按可删除,点击可查询或修改,下拉可刷新。"));
    // The tip runs from x 10 to 10 short of the add button.
    m_tip->setGeometry(10, 0, m_addButton->x() - 10, HeaderHeight);
    header->show();

    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setRowHeight(60);
    m_tableview->setSectionHeaderHeight(1);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setBackgroundColor(QColor::fromRgbF(0.965f, 0.965f, 0.965f));
    const QString identifier = QStringLiteral("Cell");
    // Each new cell reports to this controller, so long presses and certification taps arrive at
    // deleteCard and handAuthCard.
    m_tableview->registerCell(identifier, [this, identifier] {
        auto *cell = new cardsCell(identifier);
        cell->setDelegete(this);
        return cell;
    });
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([this](TableView *, int) { return int(m_cardsArray.size()); })
        .onCellForRowAtIndexPath(
            [this, identifier](TableView *table, const IndexPath &indexPath) -> TableViewCell * {
                auto *cell
                    = static_cast<cardsCell *>(table->dequeueReusableCell(identifier, indexPath));
                // QList::value gives a null pointer for a row outside the list, which fills an
                // empty row. The status is read from the session at each fill, so a reload shows a
                // changed status.
                cell->setData(m_cardsArray.value(indexPath.row),
                              ShareModel::shareInstance()->auth_status());
                return cell;
            });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            // The selection is cleared at once; the row only serves to open the details.
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    VehicleViews::fillBelow(m_tableview, root, HeaderHeight);
    m_tableview->show();
    // An empty list shows only the header and the add button: there is no empty-state text.
    m_refresh = new RefreshHeader(m_tableview, [this] { headerRefresh(); });
    // Starting the refresh runs headerRefresh, which makes the first request for the list.
    m_refresh->beginRefreshing();
}

void MyCardViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Back from the details: an edit saved there shows in its row.
    m_tableview->reloadData();
}

void MyCardViewController::headerRefresh()
{
    QPointer<MyCardViewController> self(this);
    // Checks the pointer because the screen may be gone by the time the reply arrives.
    auto endRefresh = [self] {
        if (self)
            self->m_refresh->endRefreshing();
    };
    // Every ending, the refusal without network included, ends the refreshing state.
    UserCentreApi::documents(
        view(),
        ShareModel::shareInstance()->muserid(),
        [self, endRefresh](const QList<cardsModel> &documents) {
            if (self)
                self->showList(documents);
            endRefresh();
        },
        [endRefresh](const ServiceResult &result) {
            qCInfo(lcUserCentre) << "documents not listed; errCode" << result.errCode;
            endRefresh();
        });
}

void MyCardViewController::showList(const QList<cardsModel> &documents)
{
    // The old records are dropped, and each document gets a fresh shared record that its row and
    // any later details screen will share.
    m_cardsArray.clear();
    for (const cardsModel &document : documents)
        m_cardsArray.append(std::make_shared<cardsModel>(document));
    qCInfo(lcUserCentre) << "documents listed:" << m_cardsArray.size();
    m_tableview->reloadData();
}

void MyCardViewController::openRow(int row)
{
    NavigationController *nav = navigationController();
    // A row outside the list, or a screen that is not in a navigation stack, opens nothing.
    if (!nav || row < 0 || row >= m_cardsArray.size())
        return;
    auto *details = new CardDetailsViewController;
    // The details screen gets the list's own record, so an edit saved there shows here once
    // viewWillAppear reloads the table.
    details->setData(m_cardsArray.at(row));
    nav->pushViewController(details, true);
}

void MyCardViewController::addMyCard()
{
    // The choices depend on whether the session knows the account's ID number.
    const QStringList choices = CardForms::addChoices(ShareModel::shareInstance()->idNum());
    auto *sheet = new ActionSheet(QStringLiteral("选择证件"), QStringLiteral("取消"), {}, choices);
    QPointer<MyCardViewController> self(this);
    sheet->show(view(), [self, choices](int index) {
        // The cancel button comes after the choices.
        if (self && index >= 0 && index < choices.size())
            self->openAddForm(choices.at(index));
    });
}

void MyCardViewController::openAddForm(const QString &cardType)
{
    auto *form = new addCardViewController;
    form->setCardType(cardType);
    QPointer<MyCardViewController> self(this);
    // After the form saves, beginRefreshing reloads the list from the server, unless this screen
    // is gone.
    form->setReload([self] {
        if (self)
            self->m_refresh->beginRefreshing();
    });
    addCardViewController::presentFrom(this, form);
}

void MyCardViewController::deleteCard(const std::shared_ptr<cardsModel> &card)
{
    // A certified or being-certified ID card is refused with an alert; every other document asks
    // for confirmation first.
    const QString refusal
        = CardForms::deleteRefusal(card->cardType, ShareModel::shareInstance()->auth_status());
    if (!refusal.isEmpty()) {
        NSHelper::showAlertTitle(refusal, view());
        return;
    }
    QPointer<MyCardViewController> self(this);
    AlertView::show(
        QStringLiteral("删除提示"),
        QStringLiteral("确定删除该证件？"),
        QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [self, card](int index) {
            // Only index 1 leads to deleting; any other index, the cancel one among them, does
            // nothing.
            if (self && index == 1)
                self->deleteCardNow(card);
        },
        view());
}

void MyCardViewController::deleteCardNow(const std::shared_ptr<cardsModel> &card)
{
    QPointer<MyCardViewController> self(this);
    UserCentreApi::deleteDocument(
        view(),
        ShareModel::shareInstance()->muserid(),
        card->cardId,
        [self](const QString &msg) {
            if (!self)
                return;
            NSHelper::showAlertTitle(msg, self->view());
            // The server's message is shown, and then the list is fetched again so the deleted row
            // goes away.
            self->m_refresh->beginRefreshing();
        },
        [](const ServiceResult &result) {
            qCInfo(lcUserCentre) << "document not deleted; errCode" << result.errCode;
        });
}

void MyCardViewController::handAuthCard(const std::shared_ptr<cardsModel> &card)
{
    Q_UNUSED(card) // the request names the account, not the card
    QPointer<MyCardViewController> self(this);
    UserCentreApi::askCertification(
        view(),
        ShareModel::shareInstance()->muserid(),
        [self](const QString &msg) {
            if (!self)
                return;
            // The session reads "5" already: the rows now say so.
            NSHelper::showAlertTitle(msg, self->view());
            self->m_tableview->reloadData();
        },
        [](const ServiceResult &result) {
            qCInfo(lcUserCentre) << "certification not asked; errCode" << result.errCode;
        });
}
