/*
 * Tests the driving-licence query screen, its details screen, and adding the licence to the user's
 * documents. init gives each test a fresh VehicleWorld. open pushes the query screen and keeps it
 * in m_screen, and fill types the licence number and file number into its two fields. Replies come
 * from the world's server, which a test can hold, release or script with replyWith, and sent calls
 * are read back from env. captureMessage gathers log lines so that the last test can check that
 * neither number reaches the log.
 */
#include "testmain.h"
#include "vehicletesting.h"

#include "handlers_vehicles.h"
#include "vehicles/captionvaluecell.h"
#include "vehicles/jiashidetailsviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/table/tableview.h"

#include <QLoggingCategory>

namespace {
// The call names the query and add buttons send, a fixture licence number with its file number,
// and the text shown when nothing is found.
const QString Query = QStringLiteral("trafficInfo_selectJSYWZXX");
const QString AddCard = QStringLiteral("card_addDriverLicense");
const QString Licence = QStringLiteral("110105198803150029");
const QString FileNumber = QStringLiteral("990100456781");
const QString NotFound = QStringLiteral("查不到该证件信息，请核对之后再次尝试。");

// While captureMessage is installed, every message goes here, and the zor.vehicles ones also go to
// g_vehicleMessages; g_previous holds the handler it replaced.
QStringList g_messages;
QStringList g_vehicleMessages;
QtMessageHandler g_previous = nullptr;
// Every type from QtWarningMsg up in enum order goes on to the previous handler as well. That
// excludes only QtDebugMsg, since QtInfoMsg's value comes after QtWarningMsg.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    // context.category may be null, so it is checked before it is compared.
    if (context.category && QLatin1String(context.category) == QLatin1String("zor.vehicles"))
        g_vehicleMessages << message;
    if (g_previous && type >= QtWarningMsg)
        g_previous(type, context, message);
}
} // namespace

// The driving-licence query, its details and adding the licence to the user's documents.
class TestLicence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formAndLengthLimits();
    void checksStopBothButtons_data();
    void checksStopBothButtons();
    void queryOpensTheDetails();
    void queryOutcomes_data();
    void queryOutcomes();
    void detailsRows_data();
    void detailsRows();
    void detailsWithoutLicence();
    void addToDocuments();
    void hintShowsWhereTheNumbersStand();
    void noIdNumberReachesTheLog();

private:
    JiashizhengViewController *open();
    void fill(const QString &licence, const QString &file);

    std::unique_ptr<VehicleWorld> w;
    // Set by open and cleared in cleanup before the world goes, so no pointer outlives it.
    JiashizhengViewController *m_screen = nullptr;
};

void TestLicence::init()
{
    w = std::make_unique<VehicleWorld>();
}

void TestLicence::cleanup()
{
    m_screen = nullptr;
    w.reset();
}

JiashizhengViewController *TestLicence::open()
{
    m_screen = w->push(new JiashizhengViewController);
    return m_screen;
}

// Needs open first: the licence number goes into Account and the file number into CLSBDH.
void TestLicence::fill(const QString &licence, const QString &file)
{
    typeText(m_screen->Account(), licence);
    typeText(m_screen->CLSBDH(), file);
}

void TestLicence::formAndLengthLimits()
{
    open();
    QCOMPARE(m_screen->title(), QStringLiteral("驾驶证查询"));
    // Opening the screen records the event and begins the page in analytics.
    QVERIFY(w->analytics->events().contains(QStringLiteral("jsy_xinxi_cx")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("JiashizhengView")));
    QCOMPARE(m_screen->Account()->placeholderText(), QStringLiteral("请输入驾驶证号"));
    QCOMPARE(m_screen->CLSBDH()->placeholderText(), QStringLiteral("档案编号"));
    QCOMPARE(m_screen->queryButton()->text(), QStringLiteral("查    询"));
    QCOMPARE(m_screen->addButton()->text(), QStringLiteral("添加到我的证件"));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-licence"));

    // Before anything is typed, the border is either unset or not red.
    QVERIFY(!ViewProps::border(m_screen->Account()).color.isValid()
            || ViewProps::border(m_screen->Account()).color != QColor(Qt::red));
    // Nineteen characters are typed: the last is refused and the lower-case x becomes upper case,
    // leaving 18 and a red border.
    typeText(m_screen->Account(), QStringLiteral("33010619920607017x9"));
    QCOMPARE(m_screen->Account()->text(), QStringLiteral("33010619920607017X"));
    QCOMPARE(ViewProps::border(m_screen->Account()).color, QColor(Qt::red));
    // The file number stops at 12 characters: "ab" loses its b, and the border turns red.
    typeText(m_screen->CLSBDH(), QStringLiteral("99010045678ab"));
    QCOMPARE(m_screen->CLSBDH()->text(), QStringLiteral("99010045678a"));
    QCOMPARE(ViewProps::border(m_screen->CLSBDH()).color, QColor(Qt::red));
    // A character typed key by key at the limit: what fits goes in as it comes, and the piece
    // that would join it past the limit is refused, leaving what stood (a flag's first letter,
    // a family's first member, a letter without its accent); nothing that stood is lost.
    typeText(m_screen->CLSBDH(), QStringLiteral("99010045678🇨🇳"));
    QCOMPARE(m_screen->CLSBDH()->text(), QStringLiteral("99010045678🇨"));
    QCOMPARE(ViewProps::border(m_screen->CLSBDH()).color, QColor(Qt::red));
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-licence-flag"));
    typeText(m_screen->CLSBDH(), QStringLiteral("99010045678👨‍👩‍👧"));
    QCOMPARE(m_screen->CLSBDH()->text(), QStringLiteral("99010045678👨"));
    typeText(m_screen->CLSBDH(), QStringLiteral("99010045678e\u0301"));
    QCOMPARE(m_screen->CLSBDH()->text(), QStringLiteral("99010045678e"));
    // Within the limit nothing is cut or flagged.
    typeText(m_screen->CLSBDH(), QStringLiteral("9901"));
    QCOMPARE(m_screen->CLSBDH()->text(), QStringLiteral("9901"));
}

void TestLicence::checksStopBothButtons_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("queryToast");
    QTest::addColumn<QString>("addToast");
    const QString noNet = QStringLiteral("网络不可用，请检查网络连接。");
    const QString badId = QStringLiteral("请输入有效的身份证号码");
    // Without a network, both buttons show the network message.
    QTest::newRow("no network") << false << true << Licence << FileNumber << noNet << noNet;
    // When logged out, the query still checks the empty licence number, while the add button asks
    // for a login first.
    QTest::newRow("logged out, empty") << true << false << ""
                                       << "" << badId << QStringLiteral("请先登录。");
    QTest::newRow("both empty") << true << true << ""
                                << "" << badId << badId;
    // A file number of blanks counts as empty for both buttons.
    QTest::newRow("blank file number")
        << true << true << Licence << "   " << QStringLiteral("请输入档案编号")
        << QStringLiteral("请输入档案编号");
}

void TestLicence::checksStopBothButtons()
{
    QFETCH(bool, network);
    QFETCH(bool, online);
    QFETCH(QString, licence);
    QFETCH(QString, file);
    QFETCH(QString, queryToast);
    QFETCH(QString, addToast);
    // Only the online rows log in, and they do it before the screen opens.
    if (online)
        w->logIn();
    open();
    fill(licence, file);
    w->session()->setNetWorking(network);
    VehicleWorld::tap(m_screen->queryButton());
    QVERIFY(VehicleWorld::toastShown(queryToast));
    // Lets the query's toast run its course before the add button is tapped and its own toast is
    // looked for.
    w->settle(3000);
    VehicleWorld::tap(m_screen->addButton());
    QVERIFY(VehicleWorld::toastShown(addToast));
    w->env->advance(100);
    // Neither button may have sent anything, even after the clock advances by 100.
    QVERIFY(w->env->sent().isEmpty());
    QCOMPARE(m_screen->CLSBDH()->text(), file);
}

void TestLicence::queryOpensTheDetails()
{
    open();
    // A 15-character number goes as typed.
    fill(QStringLiteral("110105880315002"), QStringLiteral("990100030150"));
    w->server().hold(Query);
    VehicleWorld::tap(m_screen->queryButton());
    VehicleWorld::tap(m_screen->queryButton());
    // The server holds the reply, so the second tap comes while the first query is pending and
    // must send nothing.
    QCOMPARE(w->env->sentCount(Query), 1);
    // DABH carries the file number and SFZMHM the licence number, both as typed.
    QCOMPARE(w->env->lastSent(Query).info,
             QJsonObject({{QStringLiteral("DABH"), QStringLiteral("990100030150")},
                          {QStringLiteral("SFZMHM"), QStringLiteral("110105880315002")}}));
    QCOMPARE(ProgressOverlay::overlaysOn(m_screen->view()).first()->text(),
             QStringLiteral("正在查询..."));
    // Waits until the held request reaches the server before releasing it.
    QTRY_COMPARE(w->server().heldCount(Query), 1);
    w->server().release(Query);
    QTRY_VERIFY(w->top<JiaShiDetailsViewController>());
    w->settle();
    auto *details = w->top<JiaShiDetailsViewController>();
    QCOMPARE(details->title(), QStringLiteral("驾驶证详情"));
    QCOMPARE(m_screen->navigationItem()->backBarButtonItem()->title(), QString());
    QVERIFY(w->analytics->events().contains(QStringLiteral("driving_license")));
    QCOMPARE(details->tableView()->numberOfRows(0), 8);
    QStringList values;
    for (int row = 0; row < 8; ++row)
        values << details->valueForRow(row);
    // Sex code 1 reads as 男, the validity dates keep only their date part, and row 3 shows the
    // number that was queried.
    QCOMPARE(values,
             QStringList({QStringLiteral("何远舟"),
                          QStringLiteral("男"),
                          QStringLiteral("990100030150"),
                          QStringLiteral("110105880315002"),
                          QStringLiteral("B1"),
                          QStringLiteral("2006-03-15"),
                          QStringLiteral("2022-03-15"),
                          QStringLiteral("1")}));
    auto *cell = static_cast<JZViewCell *>(details->tableView()->cellForRow({0, 3}));
    QCOMPARE(cell->label01()->text(), QStringLiteral("身份证号码:"));
    QVERIFY(cell->label04()->alignment() & Qt::AlignRight);
    QCOMPARE(details->tableView()->rectForRow({0, 7}).height(), 40.0);
    QVERIFY(!details->notFoundLabel());
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-licence-details"));
}

void TestLicence::queryOutcomes_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("opens"); // the details, else the not-found toast
    const QJsonObject found{{QStringLiteral("xm"), QStringLiteral("何远舟")}};
    // Builds a reply with a found record and a server message, adding errCode only when code is
    // defined, so Undefined gives a reply without one.
    const auto withCode = [&found](const QJsonValue &code) {
        QJsonObject reply{{QStringLiteral("resultData"), found},
                          {QStringLiteral("msg"), QStringLiteral("服务端说明")}};
        if (!code.isUndefined())
            reply.insert(QStringLiteral("errCode"), code);
        return reply;
    };
    // The code is read as an integer: whatever reads as 0 is an answer.
    QTest::newRow("text 0") << withCode(QStringLiteral("0")) << true;
    QTest::newRow("no errCode") << withCode(QJsonValue::Undefined) << true;
    QTest::newRow("null errCode") << withCode(QJsonValue::Null) << true;
    QTest::newRow("00") << withCode(QStringLiteral("00")) << true;
    QTest::newRow("blank then 0") << withCode(QStringLiteral(" 0")) << true;
    QTest::newRow("number 0") << withCode(0) << true;
    // A code that reads as non-zero shows the not-found toast, with or without a leading blank.
    QTest::newRow("text 2") << withCode(QStringLiteral("2")) << false;
    QTest::newRow("blank then 2") << withCode(QStringLiteral(" 2")) << false;
    QTest::newRow("number 1") << withCode(1) << false;
    // errCode 0 without a resultData object also counts as not found.
    QTest::newRow("no resultData")
        << QJsonObject{{QStringLiteral("errCode"), QStringLiteral("0")}} << false;
    QTest::newRow("resultData not an object")
        << QJsonObject{{QStringLiteral("errCode"), QStringLiteral("0")},
                       {QStringLiteral("resultData"), QStringLiteral("none")}}
        << false;
}

void TestLicence::queryOutcomes()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, opens);
    open();
    fill(Licence, FileNumber);
    w->server().replyWith(Query, reply);
    VehicleWorld::tap(m_screen->queryButton());
    QVERIFY(w->replies());
    // The server's message is never shown for a query.
    QCOMPARE(w->toastLog(), opens ? QStringList() : QStringList{NotFound});
    w->settle();
    auto *details = w->top<JiaShiDetailsViewController>();
    QCOMPARE(bool(details), opens);
    if (details)
        QCOMPARE(details->valueForRow(0), QStringLiteral("何远舟"));
}

void TestLicence::detailsRows_data()
{
    QTest::addColumn<QJsonValue>("xb");
    QTest::addColumn<QString>("sex");
    // xb as text or as a number: 1 reads 男, 2 reads 女, and any other value, or none, shows empty.
    QTest::newRow("1") << QJsonValue("1") << "男";
    QTest::newRow("2") << QJsonValue("2") << "女";
    QTest::newRow("other") << QJsonValue("9") << "";
    QTest::newRow("empty") << QJsonValue("") << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    QTest::newRow("number 1") << QJsonValue(1) << "男";
}

void TestLicence::detailsRows()
{
    QFETCH(QJsonValue, xb);
    QFETCH(QString, sex);
    // yxqz is left out, so row 6 is empty, and ljjf is the number 0, which row 7 shows as "0".
    QJsonObject licence{{QStringLiteral("xm"), QStringLiteral("林晓岚")},
                        {QStringLiteral("yxqs"), QStringLiteral("2015-03-01 00:00:00")},
                        {QStringLiteral("ljjf"), 0}};
    if (!xb.isUndefined())
        licence.insert(QStringLiteral("xb"), xb);
    auto *details = new JiaShiDetailsViewController;
    details->setJZDict({{QStringLiteral("errCode"), QStringLiteral("0")},
                        {QStringLiteral("resultData"), licence}});
    w->push(details);
    QCOMPARE(details->allKeys(), JiaShiDetailsViewController::captions());
    QCOMPARE(details->allKeys().at(7), QStringLiteral("累积积分:"));
    QCOMPARE(details->valueForRow(1), sex);
    QCOMPARE(details->valueForRow(5), QStringLiteral("2015-03-01"));
    QCOMPARE(details->valueForRow(6), QString());
    QCOMPARE(details->valueForRow(7), QStringLiteral("0"));
}

// A reply without resultData gives no rows and a not-found label at a fixed place.
void TestLicence::detailsWithoutLicence()
{
    auto *details = new JiaShiDetailsViewController;
    details->setJZDict({{QStringLiteral("errCode"), QStringLiteral("0")}});
    w->push(details);
    QCOMPARE(details->tableView()->numberOfRows(0), 0);
    QVERIFY(details->notFoundLabel());
    QCOMPARE(details->notFoundLabel()->text(), NotFound);
    QCOMPARE(details->notFoundLabel()->geometry(), QRect(20, 100, 280, 40));
    QVERIFY(details->notFoundLabel()->isVisible());
}

void TestLicence::addToDocuments()
{
    w->logIn();
    open();
    fill(Licence, FileNumber);
    VehicleWorld::tap(m_screen->addButton());
    // DABH, SFZMHM, cardType 驾驶证 and the logged-in user's id, 10001, are sent.
    QCOMPARE(w->env->lastSent(AddCard).info,
             QJsonObject({{QStringLiteral("DABH"), FileNumber},
                          {QStringLiteral("SFZMHM"), Licence},
                          {QStringLiteral("cardType"), QStringLiteral("驾驶证")},
                          {QStringLiteral("userId"), QStringLiteral("10001")}}));
    QCOMPARE(ProgressOverlay::overlaysOn(m_screen->view()).first()->text(),
             QStringLiteral("证件提交中..."));
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    // The server's documents for user 10001 now hold the licence.
    QCOMPARE(VehicleService::driverLicencesOf(w->server(), QStringLiteral("10001")),
             QStringList{Licence});
    w->settle(3000);
    // The fields keep their text and nothing opens; a second add is refused with the message.
    QCOMPARE(w->top<JiashizhengViewController>(), m_screen);
    QCOMPARE(m_screen->Account()->text(), Licence);
    // Adding the same licence again must be refused with the server's message.
    VehicleWorld::tap(m_screen->addButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("该驾驶证已在我的证件中")));
    w->settle(3000);

    // A file number the server cannot match gives a not-found toast and adds nothing: the user
    // still holds one licence.
    typeText(m_screen->CLSBDH(), QStringLiteral("990100000000"));
    VehicleWorld::tap(m_screen->addButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("查不到该驾驶证信息")));
    QCOMPARE(VehicleService::driverLicencesOf(w->server(), QStringLiteral("10001")).size(), 1);
}

void TestLicence::hintShowsWhereTheNumbersStand()
{
    open();
    QCOMPARE(m_screen->hintLink()->text(), QStringLiteral("驾驶证号与档案编号在哪里?"));
    QTest::mouseClick(m_screen->hintLink(), Qt::LeftButton);
    // The hint link opens an alert whose content is an ImageView named document_number with a
    // picture loaded.
    AlertView *alert = VehicleWorld::alert();
    QVERIFY(alert);
    auto *picture = qobject_cast<ImageView *>(alert->contentView());
    QVERIFY(picture);
    QCOMPARE(picture->objectName(), QStringLiteral("document_number"));
    QVERIFY(!picture->image().isNull());
    w->settle(0);
    saveScreenshot(Application::shared().window(), QStringLiteral("vehicles-licence-hint"));
    alert->clickButton(0);
}

void TestLicence::noIdNumberReachesTheLog()
{
    // Turns on every zor.* category, so even debug lines are logged and captured.
    QLoggingCategory::setFilterRules(QStringLiteral("zor.*=true"));
    g_messages.clear();
    g_vehicleMessages.clear();
    g_previous = qInstallMessageHandler(captureMessage);
    w->logIn();
    open();
    fill(Licence, FileNumber);
    VehicleWorld::tap(m_screen->queryButton());
    // Both the query and the add run, so lines from the query, the details screen and the add are
    // all captured.
    QTRY_VERIFY(w->top<JiaShiDetailsViewController>());
    w->settle();
    w->nav->popViewController(false);
    w->settle();
    VehicleWorld::tap(m_screen->addButton());
    QTRY_VERIFY(VehicleWorld::toastShown(QStringLiteral("添加成功")));
    // The handler and filter rules are restored before the checks, since a failing QVERIFY returns
    // early and would otherwise leave them in place.
    qInstallMessageHandler(g_previous);
    QLoggingCategory::setFilterRules(QString());
    // Some vehicle lines must have been logged, or the checks below would prove nothing.
    QVERIFY(!g_vehicleMessages.isEmpty());
    for (const QString &message : std::as_const(g_messages))
        QVERIFY2(!message.contains(Licence), qPrintable(message));
    // The screens' own lines leave the licence's file number out too.
    for (const QString &message : std::as_const(g_vehicleMessages))
        QVERIFY2(!message.contains(FileNumber), qPrintable(message));
}

ZOR_TEST_MAIN(TestLicence)
#include "tst_licence.moc"
