#include "../core/referencedbtesting.h"
#include "testenvironment.h"

#include "account/accountform.h"
#include "account/accountscreens.h"
#include "account/borderedbutton.h"
#include "account/changepwdviewcontroller.h"
#include "account/gesturescreens.h"
#include "account/logingate.h"
#include "account/loginviewcontroller.h"
#include "account/settingsscreens.h"
#include "account/zhuceviewcontroller.h"
#include "account/zorfeedbackviewcontroller.h"
#include "account/zorphoneviewcontroller.h"
#include "core/db/cachedatabase.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "guide/guidescreens.h"
#include "guide/samenameviewcontroller.h"
#include "home/homescreens.h"
#include "home/jingqingviewcontroller.h"
#include "home/newscenterviewcontroller.h"
#include "home/notificationcenterviewcontroller.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "query/filledkvbtn.h"
#include "query/queryscreens.h"
#include "shell/appdelegate.h"
#include "shell/base2viewcontroller.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/cardetailsviewcontroller.h"
#include "vehicles/carviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "vehicles/mycarviewcontroller.h"
#include "vehicles/vehiclecell.h"
#include "vehicles/vehiclescreens.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

// Every "app/" call the client makes, crossed with every fault of the local service. A row
// opens its screen and makes the call as a user would; each cell then checks what the user
// sees (the toast), that nothing is left stuck (overlay, disabled button), that the session,
// the stores and the files are unchanged, and that what the user typed is still there.
// The calls come from the client's own sources: a call without a row fails the test.

namespace {

enum class Fault {
    Refusal,
    RefusalWithoutMessage,
    Status500,
    Status404,
    NotJson,
    JsonArray,
    WrongContentType,
    SlowerThanTimeout,
    ClosedMidBody,
    Oversize,
    NetworkOff,
};

const QList<QPair<Fault, const char *>> kFaults = {
    {Fault::Refusal, "refusal"},
    {Fault::RefusalWithoutMessage, "refusal without message"},
    {Fault::Status500, "HTTP 500"},
    {Fault::Status404, "HTTP 404"},
    {Fault::NotJson, "not JSON"},
    {Fault::JsonArray, "JSON array"},
    {Fault::WrongContentType, "wrong content type"},
    {Fault::SlowerThanTimeout, "slower than the time-out"},
    {Fault::ClosedMidBody, "closed mid-body"},
    {Fault::Oversize, "over the size cap"},
    {Fault::NetworkOff, "network off"},
};

const QString kRefusalCode = QStringLiteral("9876");
const QString kRefusalMessage = QStringLiteral("服务暂停，请稍后再试");
const QString kMobile = QStringLiteral("13900000001");
const QString kPassword = QStringLiteral("lanhe123");

// A stand-in home screen, so the shell starts without the home screen's own calls.
class MatrixHome : public Base2ViewController
{
public:
    MatrixHome() { setTitle(QStringLiteral("首页")); }
};

// The launched shell against the local service, every screen in main registered.
class World
{
public:
    World()
    {
        env = std::make_unique<TestEnvironment>();
        env->env().setKit<Analytics>(std::make_unique<MemoryAnalytics>());
        Animator::setInstant(true);
        installBundledReferenceDb();
        // The cache database as an earlier start left it: a failed call must not change it.
        CacheDatabase().ensureTables();
        Gates::setLoginGate({});
        registerHomeScreens();
        registerGestureScreens();
        registerAccountScreens();
        registerSettingsScreens();
        registerVehicleScreens();
        registerQueryScreens();
        registerGuideScreens();
        ScreenRegistry::registerScreen<MatrixHome>(QStringLiteral("ViewController"));
        env->defaults().setValue(QStringLiteral("everLaunched"), true);
        AppDelegate::shared()->didFinishLaunching();
        settle();
    }

    ~World()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        env.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DevServer &server() { return env->server(); }
    ShareModel *session() { return ShareModel::shareInstance(); }

    void settle(qint64 ms = 1000)
    {
        for (int i = 0; i < 8; ++i)
            env->advance(0);
        env->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The replies of everything sent so far, and what they lead to.
    void settleReplies()
    {
        QVERIFY(env->waitForReplies());
        for (int i = 0; i < 8; ++i)
            env->advance(0);
    }

    NavigationController *frontNav() const
    {
        return qobject_cast<NavigationController *>(
            AppDelegate::shared()->viewController()->frontViewController());
    }

    template<class T>
    T *push(T *screen)
    {
        frontNav()->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Opens a screen whose opening makes the call: the clock stands still, so what the reply
    // shows is still there when the cell looks.
    template<class T>
    T *open(T *screen)
    {
        frontNav()->pushViewController(screen, false);
        env->advance(0);
        return screen;
    }

    template<class T>
    T *create(const char *className)
    {
        return qobject_cast<T *>(ScreenRegistry::create(QString::fromLatin1(className)));
    }

    // The top screen of the navigation controller presented over the window.
    template<class T>
    T *presentedTop() const
    {
        auto *nav = qobject_cast<NavigationController *>(Application::shared().topViewController());
        return nav ? qobject_cast<T *>(nav->topViewController()) : nullptr;
    }

    template<class T>
    T *choose(int menuRow)
    {
        AppDelegate::shared()->viewController()->revealToggle();
        settle(0);
        auto *menuNav = qobject_cast<NavigationController *>(
            AppDelegate::shared()->viewController()->rearViewController());
        qobject_cast<LeftMenuViewController *>(menuNav->topViewController())
            ->tableview()
            ->tapRow({0, menuRow});
        settle();
        return qobject_cast<T *>(frontNav()->topViewController());
    }

    // The fixture user, logged in.
    void logIn()
    {
        const Account *account = server().fixtures().accountByMobile(kMobile);
        QVERIFY(account);
        session()->initWithAttributes({{QStringLiteral("muserid"), account->userId},
                                       {QStringLiteral("mobile"), account->mobile},
                                       {QStringLiteral("username"), account->username}});
        session()->setPasswordWithMd5(NSStringEx::md5(kPassword));
        session()->setOnline(true);
    }

    LoginViewController *openLogin()
    {
        LoginGate::loginOnline(frontNav()->topViewController(), {});
        settle();
        return presentedTop<LoginViewController>();
    }

    std::unique_ptr<TestEnvironment> env;
};

void tap(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What a row's screen shows for each kind of fault; an empty text: nothing at all.
struct Texts
{
    QString refusal = kRefusalMessage; // the reply's own message
    QString refusalWithoutMessage = ServiceCall::serverErrorText();
    QString failure = ServiceCall::serverErrorText();
    QString timeout = ServiceCall::serverErrorText();

    static Texts failingWith(const QString &text)
    {
        Texts t;
        t.failure = t.timeout = text;
        return t;
    }
    Texts refusingWith(const QString &text) const
    {
        Texts t = *this;
        t.refusal = t.refusalWithoutMessage = text;
        return t;
    }
};

// One call: `open` builds the screen as far as just before the call (the form filled in) and
// returns what the user then does to make it.
struct Row
{
    QString call; // "user_login" for "app/user_login"
    QString screen;
    std::function<std::function<void()>(World &)> open;
    Texts texts;
};

// The registration screen, opened from the login screen.
ZhuCeViewController *openRegistration(World &w)
{
    LoginViewController *login = w.openLogin();
    tap(login->registerButton());
    w.settle();
    auto *screen
        = qobject_cast<ZhuCeViewController *>(login->navigationController()->topViewController());
    typeText(screen->mobile(), QStringLiteral("13911112222"));
    return screen;
}

// The logged-in user's vehicle list, loaded.
MyCarViewController *openVehicles(World &w)
{
    w.logIn();
    auto *list = w.push(new MyCarViewController);
    w.settleReplies();
    return list;
}

// The subscription button of a vehicle's details: the fixture's first vehicle is subscribed
// to violation notices, its second is not.
std::function<void()> subscriptionOf(World &w, int row)
{
    openVehicles(w)->tableview()->tapRow({0, row});
    w.settle();
    auto *screen = qobject_cast<CarDetailsViewController *>(w.frontNav()->topViewController());
    return [screen] {
        tap(screen->cancelBtn());
    };
}

// The licence query with a licence and file number typed in.
JiashizhengViewController *openLicence(World &w)
{
    auto *screen = w.push(new JiashizhengViewController);
    typeText(screen->Account(), QStringLiteral("110105198803150029"));
    typeText(screen->CLSBDH(), QStringLiteral("990100456781"));
    return screen;
}

QList<Row> rows()
{
    return {
        {QStringLiteral("user_login"),
         QStringLiteral("login"),
         [](World &w) -> std::function<void()> {
             LoginViewController *login = w.openLogin();
             typeText(login->account(), kMobile);
             typeText(login->password(), kPassword);
             return [login] {
                 tap(login->loginButton());
             };
         },
         {}},
        {QStringLiteral("user_register"),
         QStringLiteral("registration"),
         [](World &w) -> std::function<void()> {
             ZhuCeViewController *screen = openRegistration(w);
             typeText(screen->password01(), kPassword);
             typeText(screen->password02(), kPassword);
             typeText(screen->captcha(), QStringLiteral("123456"));
             return [screen] {
                 tap(screen->registerButton());
             };
         },
         {}},
        {QStringLiteral("msg_selectCaptcha"),
         QStringLiteral("registration's SMS code"),
         [](World &w) -> std::function<void()> {
             ZhuCeViewController *screen = openRegistration(w);
             return [screen] {
                 tap(screen->getCodeBtn());
             };
         },
         {}},
        {QStringLiteral("user_retrieve_password"),
         QStringLiteral("forgotten password"),
         [](World &w) -> std::function<void()> {
             LoginViewController *login = w.openLogin();
             QTest::mouseClick(login->forgotLabel(), Qt::LeftButton);
             w.settle();
             auto *screen = qobject_cast<ChangePWDViewController *>(
                 login->navigationController()->topViewController());
             typeText(screen->mobile(), kMobile);
             typeText(screen->yzm(), QStringLiteral("123456"));
             typeText(screen->password02(), QStringLiteral("lanhe456"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("user_modifyPassword"),
         QStringLiteral("change of password"),
         [](World &w) -> std::function<void()> {
             w.logIn();
             auto *screen = w.create<ChangePWDViewController>("ChangePWDViewController");
             screen->setTitle(ChangePWDViewController::changeTitle());
             w.push(screen);
             typeText(screen->fieldWithTag(ChangePWDViewController::OldPasswordTag), kPassword);
             typeText(screen->fieldWithTag(ChangePWDViewController::NewPasswordTag),
                      QStringLiteral("lanhe456"));
             typeText(screen->fieldWithTag(ChangePWDViewController::ConfirmTag),
                      QStringLiteral("lanhe456"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("msg_modifyMobile"),
         QStringLiteral("change of mobile"),
         [](World &w) -> std::function<void()> {
             w.logIn();
             auto *screen = w.push(w.create<ZORPhoneViewController>("ZORPhoneViewController"));
             typeText(screen->newMobile(), QStringLiteral("13911112222"));
             typeText(screen->oldMobile(), kMobile);
             typeText(screen->vCode(), QStringLiteral("123456"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("system_feedBack"),
         QStringLiteral("feedback"),
         [](World &w) -> std::function<void()> {
             auto *screen
                 = w.push(w.create<ZORFeedbackViewController>("ZORFeedbackViewController"));
             typeText(screen->tfEmail(), QStringLiteral("a@b.cn"));
             typeText(screen->tfContent(), QStringLiteral("地图加载太慢"));
             return [screen] {
                 tap(screen->submitButton());
             };
         },
         {}},
        {QStringLiteral("mediaNews_sendNews_Page"),
         QStringLiteral("news centre"),
         [](World &w) -> std::function<void()> {
             return [&w] {
                 w.open(w.create<NewsCenterViewController>("NewsCenterViewController"));
             };
         },
         // A refused page reads "获取失败"; the list keeps its cached first page.
         Texts().refusingWith(QStringLiteral("获取失败"))},
        {QStringLiteral("rollingNews_selectPlainInfo"),
         QStringLiteral("message centre"),
         [](World &w) -> std::function<void()> {
             // Nothing on the screen starts this call: the matrix makes it as the screen
             // would.
             auto *screen = w.push(
                 w.create<NotificationCenterViewController>("NotificationCenterViewController"));
             return [screen] {
                 screen->loadDataSource();
             };
         },
         Texts::failingWith(QStringLiteral("服务器繁忙。"))},
        {QStringLiteral("jingqing_selectAnnounce"),
         QStringLiteral("police alerts"),
         [](World &w) -> std::function<void()> {
             return [&w] {
                 w.open(w.create<JingqingViewController>("JingqingViewController"));
             };
         },
         {}},
        {QStringLiteral("vehicle_selectVehicle"),
         QStringLiteral("my vehicles"),
         [](World &w) -> std::function<void()> {
             w.logIn();
             return [&w] {
                 w.open(new MyCarViewController);
             };
         },
         {}},
        {QStringLiteral("vehicle_addVehicle"),
         QStringLiteral("add a vehicle"),
         [](World &w) -> std::function<void()> {
             w.logIn();
             auto *screen = w.push(new AddCarViewController);
             typeText(screen->HPHM(), QStringLiteral("6P30Q"));
             typeText(screen->CLSBDH(), QStringLiteral("LHGCR2650N8061630"));
             typeText(screen->FDJH(), QStringLiteral("R20A"));
             return [screen] {
                 tap(screen->confirmButton());
             };
         },
         {}},
        {QStringLiteral("vehicle_delVehicle"),
         QStringLiteral("delete a vehicle"),
         [](World &w) -> std::function<void()> {
             MyCarViewController *list = openVehicles(w);
             return [&w, list] {
                 auto *cell = static_cast<VehicleCell *>(list->tableview()->cellForRow({0, 1}));
                 QTest::mousePress(cell->contentView(), Qt::LeftButton);
                 w.env->advance(VehicleCell::LongPressMs);
                 QTest::mouseRelease(cell->contentView(), Qt::LeftButton);
                 const auto alerts = AlertView::visibleAlerts();
                 QVERIFY(!alerts.isEmpty());
                 alerts.last()->clickButton(1);
             };
         },
         {}},
        {QStringLiteral("feeder_addRss"),
         QStringLiteral("subscribe to violations"),
         [](World &w) { return subscriptionOf(w, 1); },
         {}},
        {QStringLiteral("feeder_delRss"),
         QStringLiteral("unsubscribe from violations"),
         [](World &w) { return subscriptionOf(w, 0); },
         {}},
        {QStringLiteral("trafficInfo_selectJDCWZXX"),
         QStringLiteral("violation query"),
         [](World &w) -> std::function<void()> {
             auto *screen = w.push(new CarViewController);
             typeText(screen->HPHM(), QStringLiteral("d5207"));
             typeText(screen->CLSBDH(), QStringLiteral("052607"));
             return [screen] {
                 tap(screen->queryButton());
             };
         },
         {}},
        {QStringLiteral("trafficInfo_selectJSYWZXX"),
         QStringLiteral("licence query"),
         [](World &w) -> std::function<void()> {
             JiashizhengViewController *screen = openLicence(w);
             return [screen] {
                 tap(screen->queryButton());
             };
         },
         // Every refusal reads as a licence that was not found.
         Texts().refusingWith(QStringLiteral("查不到该证件信息，请核对之后再次尝试。"))},
        {QStringLiteral("card_addDriverLicense"),
         QStringLiteral("add a licence"),
         [](World &w) -> std::function<void()> {
             w.logIn();
             JiashizhengViewController *screen = openLicence(w);
             return [screen] {
                 tap(screen->addButton());
             };
         },
         {}},
        {QStringLiteral("name_QuerySameName"),
         QStringLiteral("same-name query"),
         [](World &w) -> std::function<void()> {
             auto *screen = w.choose<SameNameViewController>(4);
             typeText(screen->textField(), QStringLiteral("张伟"));
             return [screen] {
                 tap(screen->queryButton());
             };
         },
         {}},
        {QStringLiteral("dept_selectChildDept"),
         QStringLiteral("same-name query's region picker"),
         [](World &w) -> std::function<void()> {
             auto *screen = w.choose<SameNameViewController>(4);
             return [&w, screen] {
                 screen->tableview()->tapRow({1, 0});
                 w.env->advance(0);
             };
         },
         {}},
    };
}

// Calls the client makes whose screens are not in this tree yet: each gets its row when its
// screen lands.
const QStringList kPendingCalls = {
    QStringLiteral("mediaNews_sendNews"), // the home screen's carousel
    // The appointment screens: my appointments, the booking chain, the details.
    QStringLiteral("user_selectBiLLList"),
    QStringLiteral("yuyue_addBill"),
    QStringLiteral("yuyue_getYYItmesByGuid"),
    QStringLiteral("yuyue_selectBillById"),
};

// The calls the client's sources name: every "app/<call>" string literal outside comments.
QStringList callsInSources()
{
    QSet<QString> calls;
    static const QRegularExpression literal(QStringLiteral("\"app/([A-Za-z0-9_]+)\""));
    QDirIterator it(QStringLiteral(ZOR_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString code = line.section(QStringLiteral("//"), 0, 0);
            auto matches = literal.globalMatch(code);
            while (matches.hasNext())
                calls.insert(matches.next().captured(1));
        }
    }
    QStringList list(calls.begin(), calls.end());
    list.sort();
    return list;
}

// What a cell must find unchanged.
struct Snapshot
{
    QStringList session;
    QVariantMap defaults;
    int secrets = 0;
    QMap<QString, QByteArray> files;
    QList<QPair<QPointer<QWidget>, QString>> typed;
    QList<QPointer<QAbstractButton>> enabledButtons;

    static Snapshot take(World &w)
    {
        Snapshot s;
        ShareModel *m = w.session();
        s.session = {m->Online() ? QStringLiteral("online") : QStringLiteral("offline"),
                     m->muserid(),
                     m->mobile(),
                     m->username(),
                     m->passwordWithMd5(),
                     m->idNum(),
                     m->city()};
        s.defaults = w.env->defaults().values();
        s.secrets = w.env->secureStore().count();
        QDirIterator it(w.env->root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                s.files.insert(file.fileName(),
                               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5));
        }
        const auto widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (!widget->isVisible())
                continue;
            if (auto *line = qobject_cast<QLineEdit *>(widget))
                s.typed.append({widget, line->text()});
            else if (auto *text = qobject_cast<QTextEdit *>(widget))
                s.typed.append({widget, text->toPlainText()});
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
                s.typed.append({widget, plain->toPlainText()});
            else if (auto *button = qobject_cast<QAbstractButton *>(widget);
                     button && button->isEnabled())
                s.enabledButtons << button;
        }
        return s;
    }
};

QStringList visibleToasts()
{
    QStringList texts;
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        auto *label = qobject_cast<QLabel *>(w);
        if (label && label->objectName() == QLatin1String("toast") && label->isVisible())
            texts << label->text();
    }
    return texts;
}

int overlaysShowing()
{
    int n = 0;
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        auto *overlay = qobject_cast<ProgressOverlay *>(w);
        n += overlay && overlay->isVisible() && !overlay->isHiding() ? 1 : 0;
    }
    return n;
}

QString expectedText(const Texts &texts, Fault fault)
{
    switch (fault) {
    case Fault::Refusal:
        return texts.refusal;
    case Fault::RefusalWithoutMessage:
        return texts.refusalWithoutMessage;
    case Fault::NetworkOff:
        return ServiceCall::noNetworkText();
    case Fault::SlowerThanTimeout:
        return texts.timeout;
    default:
        return texts.failure;
    }
}

void applyFault(World &w, const QString &call, Fault fault)
{
    DevServer &server = w.server();
    switch (fault) {
    case Fault::Refusal:
        server.refuse(call, kRefusalCode, kRefusalMessage);
        break;
    case Fault::RefusalWithoutMessage:
        server.refuse(call, kRefusalCode, QString());
        break;
    case Fault::Status500:
        server.failWithStatus(call, 500);
        break;
    case Fault::Status404:
        server.failWithStatus(call, 404);
        break;
    case Fault::NotJson:
        server.replyNotJson(call);
        break;
    case Fault::JsonArray:
        server.replyJsonArray(call);
        break;
    case Fault::WrongContentType:
        server.replyWithContentType(call, "application/octet-stream");
        break;
    case Fault::SlowerThanTimeout:
        server.hold(call);
        break;
    case Fault::ClosedMidBody:
        server.closeMidBody(call);
        break;
    case Fault::Oversize:
        server.replyOversize(call, ServiceClient::sharedOptions().maxBodyBytes + 1024);
        break;
    case Fault::NetworkOff:
        w.session()->setNetWorking(false);
        break;
    }
}

} // namespace

class TestFaultMatrix : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyCallHasARow();
    void cell_data();
    void cell();
};

void TestFaultMatrix::everyCallHasARow()
{
    const QStringList calls = callsInSources();
    QVERIFY2(calls.contains(QStringLiteral("user_login")), "the sources were not found");
    QStringList covered = kPendingCalls;
    for (const Row &row : rows())
        covered << row.call;
    QStringList missing;
    for (const QString &call : calls) {
        if (!covered.contains(call))
            missing << call;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("calls without a row in the fault matrix: ")
                        + missing.join(QStringLiteral(", "))));
    qInfo("fault matrix: %lld calls x %lld faults = %lld cells (%lld calls pending: %s)",
          qsizetype(rows().size()),
          qsizetype(kFaults.size()),
          qsizetype(rows().size() * kFaults.size()),
          qsizetype(kPendingCalls.size()),
          qPrintable(kPendingCalls.join(QStringLiteral(", "))));
}

void TestFaultMatrix::cell_data()
{
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<int>("faultIndex");
    const QList<Row> all = rows();
    for (int r = 0; r < all.size(); ++r) {
        for (int f = 0; f < kFaults.size(); ++f)
            QTest::addRow("%s / %s", qPrintable(all.at(r).call), kFaults.at(f).second) << r << f;
    }
}

void TestFaultMatrix::cell()
{
    QFETCH(int, rowIndex);
    QFETCH(int, faultIndex);
    const Row row = rows().at(rowIndex);
    const Fault fault = kFaults.at(faultIndex).first;

    World w;
    const std::function<void()> trigger = row.open(w);
    QVERIFY2(trigger, "the row's screen did not open");
    w.settle();
    w.env->clearSent();
    applyFault(w, row.call, fault);
    const Snapshot before = Snapshot::take(w);

    trigger();
    if (QTest::currentTestFailed())
        return;
    if (fault == Fault::NetworkOff) {
        w.env->advance(0);
        QCOMPARE(w.env->sentCount(row.call), 0);
    } else {
        QVERIFY2(w.env->sentCount(row.call) >= 1, "the call was not made");
        if (fault == Fault::SlowerThanTimeout) {
            QTRY_VERIFY(w.server().heldCount(row.call) >= 1);
            w.env->advance(ServiceClient::sharedOptions().timeoutMs + 100);
            for (int i = 0; i < 8; ++i)
                w.env->advance(0);
        } else {
            w.settleReplies();
        }
    }

    const QString expected = expectedText(row.texts, fault);
    const QStringList toasts = visibleToasts();
    if (expected.isEmpty())
        QVERIFY2(toasts.isEmpty(), qPrintable(toasts.join(QLatin1Char('|'))));
    else
        QVERIFY2(toasts.contains(expected),
                 qPrintable(QStringLiteral("expected \"%1\", shown: %2")
                                .arg(expected, toasts.join(QLatin1Char('|')))));

    auto checkUnchanged = [&](const char *when) {
        QVERIFY2(overlaysShowing() == 0, when);
        const Snapshot after = Snapshot::take(w);
        QCOMPARE(after.session, before.session);
        QCOMPARE(after.defaults, before.defaults);
        QCOMPARE(after.secrets, before.secrets);
        QCOMPARE(after.files, before.files);
        // What the user typed stays (fields a screen opened since are new, not typed).
        for (const auto &[field, text] : before.typed) {
            for (const auto &[now, nowText] : after.typed) {
                if (now == field)
                    QCOMPARE(nowText, text);
            }
        }
        for (const QPointer<QAbstractButton> &button : before.enabledButtons) {
            if (button && button->isVisible())
                QVERIFY2(button->isEnabled(), qPrintable(button->text()));
        }
    };
    checkUnchanged("after the failure");
    if (QTest::currentTestFailed())
        return;

    if (fault == Fault::SlowerThanTimeout) {
        // The late reply finds a client that has given up: nothing changes.
        w.server().release(row.call);
        w.settle();
        checkUnchanged("after the late reply");
    }
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("faultmatrix-%1-%2").arg(row.call).arg(faultIndex));
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
