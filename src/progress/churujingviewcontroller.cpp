/*
 * Exit-entry hub screen: three gold buttons, laid out top to bottom by the page's layout block,
 * each routed through btnclick by its tag. The guide is created by name from the screen registry.
 * The progress query is pushed once a user is online, through the login gate if needed, and only
 * after a due gesture check. Booking asks for confirmation before opening a web address built from
 * two settings. Callbacks that can outlive a tap hold a QPointer, so a closed screen is not
 * touched.
 */
#include "churujingviewcontroller.h"

#include "crjzjviewcontroller.h"
#include "progresslog.h"
#include "progresspage.h"

#include "core/analyticsservice.h"
#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/browserpage.h"
#include "shell/gates.h"
#include "widgets/filledkvbtn.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
// 20 below the navigation bar, then 20 between the buttons.
constexpr int Top = 20;
constexpr int Gap = 20;
constexpr int ButtonHeight = 40;
} // namespace

ChurujingViewController::ChurujingViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("ChurujingView"));
}

// The address is rebuilt from parts rather than appended to the setting, so any path, query or
// user info in the server setting is dropped. A server with port 8443 and province code 45 keeps
// port 8443 and gives province=45 in the query.
QUrl ChurujingViewController::bookingAddress(const QString &server, const QString &provinceCode)
{
    // StrictMode leaves a malformed server setting invalid instead of repairing it, and the check
    // below then returns an empty address.
    const QUrl base(server.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // Exactly two ASCII digits: "5" or "450" both give an empty address.
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    if (!twoDigits.match(provinceCode).hasMatch())
        return {};
    QUrl url;
    url.setScheme(scheme);
    url.setHost(base.host());
    // port() is -1 when the setting names no port, which leaves the scheme's default port.
    url.setPort(base.port());
    url.setPath(QStringLiteral("/ywbl/crjzjyysl/yysq/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("sq"));
    query.addQueryItem(QStringLiteral("province"), provinceCode);
    url.setQuery(query);
    return url;
}

void ChurujingViewController::loadView()
{
    setView(new ProgressPage(true));
}

void ChurujingViewController::viewDidLoad()
{
    setTitle(QStringLiteral("出入境业务"));
    AnalyticsService::event(QStringLiteral("churu_yewu"));
    AnalyticsService::event(QStringLiteral("exit_entry"));
    initView();
}

void ChurujingViewController::initView()
{
    auto *root = static_cast<ProgressPage *>(view());
    const QList<QPair<Tag, QString>> buttons{{GuideTag, QStringLiteral("办事指南查询")},
                                             {ProgressTag, QStringLiteral("办事进度查询")},
                                             {BookingTag, QStringLiteral("证件办理预约")}};
    for (const auto &[tag, title] : buttons) {
        auto *button = new FilledKvBtn(title, FilledKvBtn::gold(), root);
        // The names run from button100 to button102, taken from the tag, so each button can be
        // found by its tag.
        button->setObjectName(QStringLiteral("button%1").arg(int(tag)));
        button->setCornerRadius(10);
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(pal);
        // The tag is copied into the slot, since the loop's binding ends with each iteration.
        connect(button, &QPushButton::clicked, this, [this, tag = tag] { btnclick(tag); });
        m_buttons.append(button);
    }
    // Each layout pass places the buttons in m_buttons order with a 20 margin on each side. On a
    // width of 375 they are 335 wide, at y 20, 80 and 140.
    root->setLayoutBlock([this](const QSize &size) {
        int top = Top;
        for (FilledKvBtn *button : std::as_const(m_buttons)) {
            button->setGeometry(20, top, size.width() - 40, ButtonHeight);
            top += ButtonHeight + Gap;
        }
    });
}

void ChurujingViewController::btnclick(int tag)
{
    switch (tag) {
    case GuideTag:
        openGuide();
        break;
    case ProgressTag:
        if (Gates::gestureCheckDue()) {
            // Only the check: after it the hub is in front again and the next tap opens.
            Gates::presentGestureVerification(this, QString());
            return;
        }
        openProgress();
        break;
    case BookingTag:
        confirmBooking();
        break;
    // An unknown tag returns before the back-button change below.
    default:
        return;
    }
    // The screens pushed from here show their back button without a title.
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
}

void ChurujingViewController::openGuide()
{
    qCDebug(lcProgress) << "办事指南";
    const QString name = QStringLiteral("BanshizhinanViewController");
    NavigationController *nav = navigationController();
    // The registry is only asked when there is a navigation controller, so a missing controller
    // and an unregistered name both end in the warning.
    ViewController *guide = nav ? ScreenRegistry::create(name) : nullptr;
    if (!guide) {
        qCWarning(lcProgress) << "no screen registered as" << name;
        return;
    }
    nav->pushViewController(guide, true);
}

void ChurujingViewController::openProgress()
{
    qCDebug(lcProgress) << "办理进度";
    if (ShareModel::shareInstance()->Online()) {
        pushDocumentQuery();
        return;
    }
    // A weak pointer, because the login can finish after this screen is gone; nothing is pushed
    // then.
    QPointer<ChurujingViewController> self(this);
    // Opened once logged in, whether a gesture pattern was then made or declined.
    loginOnline([self](bool) {
        if (self)
            self->pushDocumentQuery();
    });
}

void ChurujingViewController::pushDocumentQuery()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new CRJZJViewController, true);
}

void ChurujingViewController::loginOnline(std::function<void(bool)> completion)
{
    Gates::loginOnline(this, std::move(completion));
}

void ChurujingViewController::confirmBooking()
{
    qCDebug(lcProgress) << "办理预约";
    QPointer<ChurujingViewController> self(this);
    AlertView::show(
        QStringLiteral("公安出入境网上办事平台"),
        QStringLiteral("目前您可以使用网页版进行出入境业务预约与查询，"
                       "是否进入公安出入境办事平台？"),
        QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [self](int index) {
            // Only index 1, the "确定" answer, opens the platform, and only while the screen still
            // exists.
            if (self && index == 1)
                self->openBooking();
        },
        view());
    // The event is logged when the alert is shown, whatever the answer.
    AnalyticsService::event(QStringLiteral("exitentry_appointment"));
}

void ChurujingViewController::openBooking()
{
    // The settings are read at each confirmation, so a changed setting applies to the next
    // booking.
    Config &config = Environment::current().config();
    const QUrl url
        = bookingAddress(config.string(BookingServerKey), config.string(ProvinceCodeKey));
    // Only an http or https address leaves for the browser.
    if (url.isEmpty()) {
        qCWarning(lcProgress) << "the booking platform's server or province code in the "
                                 "settings is not usable";
        return;
    }
    BrowserPage::open(url, QStringLiteral("公安出入境网上办事平台"), view());
}
