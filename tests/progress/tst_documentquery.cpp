/*
 * Drives the exit-entry document query screen and the details screen it opens against the local
 * service, each test in a fresh ProgressWorld built and logged in by init and destroyed by
 * cleanup. A test either pushes the query screen with open() and submits with query(), or pushes a
 * details screen directly with openDetails() already holding a record. It then checks toasts, what
 * the environment recorded as sent, progress overlays, table rows and layout. Each data-driven
 * slot reads its _data table through QFETCH by column name, so a column renamed in one place must
 * be renamed in the other.
 */
#include "progresstesting.h"
#include "testmain.h"

#include "platform/ui/controls/textfield.h"
#include "progress/crjsearchdetailsviewcontroller.h"
#include "progress/crjzjviewcontroller.h"
#include "widgets/filledkvbtn.h"

#include <QJsonArray>

namespace {
using ProgressFixture::ExitCall;
using ProgressFixture::NoNet;
using ProgressFixture::NoProgress;
using ProgressFixture::SaveCall;
} // namespace

// The exit-entry document query of the exit-entry hub and the details it opens, with their
// save, against the local service.
class TestDocumentQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void checksSendNothing_data();
    void checksSendNothing();
    void sentAsTypedInUpperCase();
    void firstRecordOpensItsDetails();
    void nothingFound_data();
    void nothingFound();
    void detailsRows_data();
    void detailsRows();
    void detailsSave_data();
    void detailsSave();

private:
    CRJZJViewController *open();
    CRJSearchDetailsViewController *openDetails(const QJsonObject &record);
    void query(const QString &text);

    // Recreated by init for every test function and every data row, so holds, refusals and session
    // changes made by one row never reach the next.
    std::unique_ptr<ProgressWorld> w;
    CRJZJViewController *m_screen = nullptr;
};

void TestDocumentQuery::init()
{
    w = std::make_unique<ProgressWorld>();
    // Logging in before any screen opens means detailsSave sees a logged-in session unless its row
    // clears it.
    w->logIn();
}

void TestDocumentQuery::cleanup()
{
    // Cleared before the world is reset so no pointer to a screen of the destroyed world is left
    // for the next test.
    m_screen = nullptr;
    w.reset();
}

CRJZJViewController *TestDocumentQuery::open()
{
    // Kept in m_screen because query() and the tests reach the field and the button through it;
    // query() before open() would dereference null.
    m_screen = w->push(new CRJZJViewController);
    return m_screen;
}

CRJSearchDetailsViewController *TestDocumentQuery::openDetails(const QJsonObject &record)
{
    auto *details = new CRJSearchDetailsViewController;
    // The record is set before the push, so the details screen already has its data when shown;
    // these tests build details without going through the query.
    details->setResultDict(record);
    return w->push(details);
}

void TestDocumentQuery::query(const QString &text)
{
    // Typing first and tapping second means the button's checks see the field's final text.
    typeText(m_screen->searchText(), text);
    ProgressWorld::tap(m_screen->queryButton());
}

void TestDocumentQuery::checksSendNothing_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toast");
    // With the network off, the network toast appears even for an empty field, so the network
    // check comes before the text checks.
    QTest::newRow("network first") << false << "" << NoNet;
    // Whitespace alone counts as no input.
    QTest::newRow("three spaces") << true << "   " << QStringLiteral("请输入办件编号或身份证号");
    // An 18-character text is treated as an ID number and rejected as an invalid one, even though
    // it is shaped like a case number.
    QTest::newRow("18 characters meant as a number")
        << true << "SL2026030100010001" << QStringLiteral("请输入有效的身份证号进行查询。");
}

void TestDocumentQuery::checksSendNothing()
{
    QFETCH(bool, network);
    QFETCH(QString, text);
    QFETCH(QString, toast);
    open();
    typeText(m_screen->searchText(), text);
    // The network is switched after typing and before the tap, so it is the tap's checks that meet
    // it.
    w->session()->setNetWorking(network);
    ProgressWorld::tap(m_screen->queryButton());
    QVERIFY(w->toastLog().contains(toast));
    // Advancing the environment by 100 gives any delayed request time to go out, so a count of
    // zero means the checks stopped the call rather than postponing it.
    w->env->advance(100);
    QCOMPARE(w->env->sent().size(), 0);
}

void TestDocumentQuery::sentAsTypedInUpperCase()
{
    open();
    QCOMPARE(m_screen->title(), QStringLiteral("出入境证件办理进度查询"));
    QCOMPARE(m_screen->queryButton()->text(), QStringLiteral("查  询"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("CRJZJView")));
    // The empty field: the placeholder in the bold 14-point font, inside a border of white
    // level 230; the typed text keeps the field's own font.
    TextField *field = m_screen->searchText();
    QVERIFY(field->font().bold());
    QCOMPARE(field->font().pixelSize(), 14);
    // The grab is sampled at the middle of the top row, where the border is drawn, and must read
    // grey 230 in each channel.
    QCOMPARE(field->grab().toImage().pixelColor(field->width() / 2, 0), QColor(230, 230, 230));
    // Typing this text shows the invalid-character toast yet leaves it in the field, upper-cased
    // and with its leading and trailing spaces.
    typeText(m_screen->searchText(), QStringLiteral(" sl-0001 "));
    QVERIFY(!field->font().bold());
    QCOMPARE(m_screen->searchText()->text(), QStringLiteral(" SL-0001 "));
    QVERIFY(w->toastLog().contains(QStringLiteral("输入字符无效")));
    // Holding the reply keeps the first query in flight, so the second tap lands while it runs.
    w->server().hold(ExitCall);
    ProgressWorld::tap(m_screen->queryButton());
    ProgressWorld::tap(m_screen->queryButton());
    // Only one call goes out, so taps during a running query are ignored.
    QCOMPARE(w->env->sentCount(ExitCall), 1);
    // The text is sent exactly as shown, spaces included, as projectBillID with page 1, so nothing
    // trims it before sending.
    QCOMPARE(w->env->lastSent(ExitCall).info,
             QJsonObject({{QStringLiteral("projectBillID"), QStringLiteral(" SL-0001 ")},
                          {QStringLiteral("pageNo"), QStringLiteral("1")}}));
    QCOMPARE(ProgressOverlay::overlaysOn(m_screen->view()).first()->text(),
             QStringLiteral("正在刷新..."));
    // The release waits until the server has actually held the request; releasing earlier would
    // have nothing to release.
    QTRY_COMPARE(w->server().heldCount(ExitCall), 1);
    w->server().release(ExitCall);
    // This number has no record on the local service, so the reply ends in the no-progress toast
    // and the screen stays on top.
    QTRY_VERIFY(w->toastLog().contains(NoProgress));
    QCOMPARE(w->nav->topViewController(), m_screen);
    // A 20-character number goes untested.
    query(QStringLiteral("SL202603010001000001"));
    // A count of 2 shows that the finished query re-enabled sending and that this length is not
    // held to the ID-number check.
    QCOMPARE(w->env->sentCount(ExitCall), 2);
}

void TestDocumentQuery::firstRecordOpensItsDetails()
{
    open();
    // An 18-digit ID number the local service knows; QTRY waits until its reply pushes the
    // details.
    query(QStringLiteral("110105198803150029"));
    QTRY_VERIFY(w->top<CRJSearchDetailsViewController>());
    w->settle();
    auto *details = w->top<CRJSearchDetailsViewController>();
    QCOMPARE(details->title(), QStringLiteral("业务详情"));
    // The details receive the first record of the reply, identified by its case number.
    QCOMPARE(details->resultDict().value(QStringLiteral("SLBH")).toString(),
             QStringLiteral("SL202603010001"));
    QCOMPARE(ProgressWorld::rowTexts(details->tableView()),
             QStringList({QStringLiteral("受理编号:SL202603010001"),
                          QStringLiteral("身份证号:110105198803150029"),
                          QStringLiteral("证件种类:普通护照"),
                          QStringLiteral("当前状态:已签发，已寄出"),
                          QStringLiteral("快递单号:EMS1029384756CN")}));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("YWCRJDetailsView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("progress-crj-details"));
    // Back on the query, the number is as it was.
    w->nav->popViewController(false);
    // The same query screen is on top again and its text is unchanged, so the screen was kept
    // under the details rather than rebuilt.
    w->settle();
    QCOMPARE(w->nav->topViewController(), m_screen);
    QCOMPARE(m_screen->searchText()->text(), QStringLiteral("110105198803150029"));
}

void TestDocumentQuery::nothingFound_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("toast");
    // outcome drives the server setup in nothingFound: empty gives a success with an empty list,
    // missing a success with no list, 500 an HTTP status, and any other value is the refusal's
    // errCode.
    QTest::newRow("empty list") << "empty" << NoProgress;
    QTest::newRow("no list at all") << "missing" << NoProgress;
    QTest::newRow("errCode 2") << "2" << NoProgress;
    // A refusal code other than 2 shows no toast, so the log must be exactly empty.
    QTest::newRow("another code: nothing said") << "7" << QString();
    QTest::newRow("status 500") << "500" << QStringLiteral("服务器异常，请稍后再试。");
}

void TestDocumentQuery::nothingFound()
{
    QFETCH(QString, outcome);
    QFETCH(QString, toast);
    if (outcome == QLatin1String("empty"))
        w->server().replyWith(ExitCall, DevServer::success(QJsonArray()));
    else if (outcome == QLatin1String("missing"))
        w->server().replyWith(ExitCall, DevServer::success());
    else if (outcome == QLatin1String("500"))
        w->server().failWithStatus(ExitCall, 500);
    else
        w->server().refuse(ExitCall, outcome, QStringLiteral("系统维护中"));
    open();
    query(QStringLiteral("SL202603010001"));
    // Replies are awaited before settling so the toast check sees their effect.
    QVERIFY(w->env->waitForReplies());
    w->settle();
    // The whole log is compared, so each row allows exactly one toast or none.
    QCOMPARE(w->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    // The overlay must be gone on every outcome, failures included.
    QVERIFY(ProgressOverlay::overlaysOn(m_screen->view()).isEmpty());
    QCOMPARE(w->nav->topViewController(), m_screen);
}

void TestDocumentQuery::detailsRows_data()
{
    QTest::addColumn<QJsonObject>("record");
    // values holds the expected detail text of the five rows in order: case number, ID number,
    // document kind, state, express number.
    QTest::addColumn<QStringList>("values");
    const QString none = QStringLiteral("暂无邮寄单号或证件需要到申请办理地点儿领取");
    // A blank express number reads as the no-number text in the fifth row, and absent fields give
    // empty texts.
    QTest::newRow("blank express-mail number")
        << QJsonObject{{QStringLiteral("SLBH"), QStringLiteral("SL1")},
                       {QStringLiteral("EMSHM"), QStringLiteral("  ")}}
        << QStringList{QStringLiteral("SL1"), QString(), QString(), QString(), none};
    // Null and array values show as empty, while a number shows as its decimal text.
    QTest::newRow("fields missing or not texts")
        << QJsonObject{{QStringLiteral("IDCARD"), QJsonValue::Null},
                       {QStringLiteral("ZJZL"), 12},
                       {QStringLiteral("HJMC"), QJsonArray{1}}}
        << QStringList{QString(), QString(), QStringLiteral("12"), QString(), none};
    // Runs of letters and digits longer than a line break inside the row.
    const QString longNumber = QStringLiteral("SL") + QStringLiteral("2026031500").repeated(5);
    // The two runs are 52 and 43 characters long with no spaces, wider than the value label.
    const QString longMail = QStringLiteral("EMS") + QStringLiteral("9876543210").repeated(4);
    QTest::newRow("long numbers wrap")
        << QJsonObject{{QStringLiteral("SLBH"), longNumber}, {QStringLiteral("EMSHM"), longMail}}
        << QStringList{longNumber, QString(), QString(), QString(), longMail};
}

void TestDocumentQuery::detailsRows()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, values);
    CRJSearchDetailsViewController *details = openDetails(record);
    TableView *table = details->tableView();
    // There are always five rows whatever the record holds, each 60 high.
    QCOMPARE(table->numberOfRows(0), 5);
    for (int row = 0; row < 5; ++row) {
        auto *cell = qobject_cast<CaptionDetailCell *>(table->cellForRow({0, row}));
        QVERIFY(cell);
        QCOMPARE(cell->detailLab()->text(), values.at(row));
        QCOMPARE(table->rectForRow({0, row}).height(), 60.0);
        // A value wider than its label takes more lines, within the label's height.
        QLabel *value = cell->detailLab();
        const QFontMetrics metrics(value->font());
        // Only values wider than their label are checked: heightForWidth divided by line spacing
        // gives the line count, which must be at least 2 while the wrapped height still fits in
        // the label.
        if (metrics.horizontalAdvance(value->text()) > value->width()) {
            const int lines = value->heightForWidth(value->width()) / metrics.lineSpacing();
            QVERIFY2(lines >= 2, qPrintable(value->text()));
            QVERIFY(value->heightForWidth(value->width()) <= value->height());
        }
    }
    // The save button stands 10 above the bottom, the table above it.
    const QRect button = details->saveButton()->geometry();
    // QRect::bottom is top + height - 1, hence the +1 when comparing edges.
    QCOMPARE(button.bottom() + 1, details->view()->height() - 10);
    QCOMPARE(table->geometry().bottom() + 1, button.top());
    // The data tag, with spaces turned into hyphens, gives each row its own screenshot name.
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("progress-crj-details-")
                       + QString::fromLatin1(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('-')));
}

void TestDocumentQuery::detailsSave_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("sent");
    QTest::newRow("logged in") << true << true << QStringLiteral("保存成功") << true;
    // Logged out, the save is refused before any call with a please-log-in toast.
    QTest::newRow("logged out") << false << true << QStringLiteral("请先登录。") << false;
    QTest::newRow("no network") << true << false << NoNet << false;
}

void TestDocumentQuery::detailsSave()
{
    QFETCH(bool, online);
    QFETCH(bool, network);
    QFETCH(QString, toast);
    QFETCH(bool, sent);
    // Logged out means both the online flag off and no user id.
    if (!online) {
        w->session()->setOnline(false);
        w->session()->setMuserid(QString());
    }
    CRJSearchDetailsViewController *details
        = openDetails({{QStringLiteral("SLBH"), QStringLiteral("SL202604100007")}});
    // The network is switched after the details are shown, so only the save meets it.
    w->session()->setNetWorking(network);
    ProgressWorld::tap(details->saveButton());
    QTRY_VERIFY(w->toastLog().contains(toast));
    // Only the logged-in, networked row sends; the other rows are stopped by checks before any
    // call.
    QCOMPARE(w->env->sentCount(SaveCall), sent ? 1 : 0);
    if (sent) {
        // The save sends the case number, type 3 and the logged-in user's id, 10001.
        QCOMPARE(w->env->lastSent(SaveCall).info,
                 QJsonObject({{QStringLiteral("projectBillID"), QStringLiteral("SL202604100007")},
                              {QStringLiteral("type"), QStringLiteral("3")},
                              {QStringLiteral("userId"), QStringLiteral("10001")}}));
    }
    // The details stay on top after the save whatever its outcome.
    QCOMPARE(w->nav->topViewController(), details);
}

ZOR_TEST_MAIN(TestDocumentQuery)
#include "tst_documentquery.moc"
