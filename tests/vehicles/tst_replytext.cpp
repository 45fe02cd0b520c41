#include "testmain.h"
#include "vehicletesting.h"

#include "platform/ui/displaytext.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"
#include "vehicles/vehiclecell.h"

#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>

namespace {

// What no text on the screen may hold once a reply is shown.
bool holdsControls(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028
            || u == 0x2029 || u == 0)
            return true;
    }
    return false;
}
} // namespace

// Texts of a reply as the screens show them: a plate in the list, the vehicle's details, the
// reply's message in a toast. Whatever the reply holds, they read as they are, on one line,
// as plain text.
class TestReplyText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shownAsItReads_data();
    void shownAsItReads();

private:
    std::unique_ptr<VehicleWorld> w;
};

void TestReplyText::init()
{
    w = std::make_unique<VehicleWorld>();
}

void TestReplyText::cleanup()
{
    w.reset();
}

void TestReplyText::shownAsItReads_data()
{
    QTest::addColumn<QString>("text");
    const QString rlo(QChar(0x202E));
    QTest::newRow("override") << QString(rlo + QStringLiteral("岚A8K261"));
    QTest::newRow("isolates") << QString(QChar(0x2067) + QStringLiteral("13800138000")
                                         + QChar(0x2069));
    QTest::newRow("separators") << QString(QStringLiteral("岚A") + QChar(0x2028)
                                           + QStringLiteral("8K261") + QChar(0x2029));
    QTest::newRow("markup") << QStringLiteral("<b>岚A8K261</b><img src=\"x\">");
    QTest::newRow("NUL") << QString(QStringLiteral("岚A") + QChar(0) + QStringLiteral("8K261"));
    QTest::newRow("100,000 characters") << QString(100000, QChar(0x6F9C));
}

void TestReplyText::shownAsItReads()
{
    QFETCH(QString, text);
    const QString shown = DisplayText::neutralised(text);
    w->logIn();
    w->server().replyWith(kVehiclesCall,
                          {{QStringLiteral("errCode"), QStringLiteral("0")},
                           {QStringLiteral("vehicles"),
                            QJsonArray{QJsonObject{{QStringLiteral("vehicleNum"), text},
                                                   {QStringLiteral("vehicleEngineNum"), text},
                                                   {QStringLiteral("vehicleId"), "V1"}}}}});
    QElapsedTimer timer;
    timer.start();
    auto *list = w->push(new MyCarViewController);
    QVERIFY(QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); }));
    w->settle();
    auto *cell = static_cast<VehicleCell *>(list->tableview()->cellForRow({0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->titleLab()->text(), QStringLiteral(" 车牌号码: ") + shown);
    QVERIFY(cell->titleLab()->textFormat() == Qt::PlainText
            || !Qt::mightBeRichText(cell->titleLab()->text()));

    list->tableview()->tapRow({0, 0});
    w->settle();
    auto *details = w->top<CarDetailsViewController>();
    QVERIFY(details);
    int found = 0;
    for (QLabel *label : details->view()->findChildren<QLabel *>()) {
        QVERIFY2(!holdsControls(label->text()), qPrintable(label->objectName()));
        found += label->text() == shown ? 1 : 0;
    }
    QCOMPARE(found, 2);
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("replytext-details-%1").arg(QTest::currentDataTag()));

    // Back on the list, it asks again: the reply's message, refused. The toast may come and go
    // within one settle, so it is read from the toast log; the reply waits until the list has
    // asked, so that the picture below still shows the toast.
    w->server().refuse(kVehiclesCall, QStringLiteral("6"), text);
    w->server().hold(kVehiclesCall);
    w->env->clearSent();
    w->clearToastLog();
    w->nav->popViewController(false);
    w->settle();
    QCOMPARE(w->env->sentCount(kVehiclesCall), 1);
    QTRY_COMPARE(w->server().heldCount(kVehiclesCall), 1);
    w->server().release(kVehiclesCall);
    QTRY_VERIFY(!w->toastLog().isEmpty());
    QVERIFY2(w->toastLog() == QStringList{shown}, "one toast: the reply's message as it reads");
    QVERIFY2(timer.elapsed() < 20000, "a long text shows as fast as a short one");
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("replytext-toast-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestReplyText)
#include "tst_replytext.moc"
