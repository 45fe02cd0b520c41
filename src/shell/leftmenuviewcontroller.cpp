/*
 * Runs the side menu: a white header with a round avatar and a status line sits above a grouped
 * table of nine titled rows, and each row tap opens a screen, shares, or logs out. Rows 0 to 6 map
 * by index onto the class names in m_classNames, which ScreenRegistry creates. Each created screen
 * is wrapped in a new navigation controller and pushed as the menu-slide container's front view.
 * m_presentedRow records which row is in front, so a second tap on that row only slides the menu
 * shut. Rows 1 and 2 first pass the login gate and, when online, the gesture check; callbacks that
 * may outlive the menu hold it through a QPointer.
 */
#include "leftmenuviewcontroller.h"

#include "core/gesturepasswordstore.h"
#include "core/storedlogin.h"
#include "gates.h"
#include "platform/menuslide/menuslidecontroller.h"
#include "shelllog.h"
#include "zorcell.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "core/startup.h"
#include "platform/system/environment.h"
#include "platform/system/screenregistry.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kPageName = QStringLiteral("LeftMenuView");
const QString kCellIdentifier = QStringLiteral("Cell");
} // namespace

LeftMenuViewController::LeftMenuViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(kPageName);
}

NavigationController *LeftMenuViewController::navFrontController() const
{
    return m_navFrontController;
}

// Only the codes "5", "2" and "1" are recognised; any other value, the empty string included,
// falls through to the no-information text.
QString LeftMenuViewController::authStatusText(const QString &authStatus)
{
    if (authStatus == QLatin1String("5"))
        return QStringLiteral("申请认证中");
    if (authStatus == QLatin1String("2"))
        return QStringLiteral("实名认证失败");
    if (authStatus == QLatin1String("1"))
        return QStringLiteral("已实名认证");
    return QStringLiteral("暂无信息");
}

QString LeftMenuViewController::shareText()
{
    // The configured share website is appended straight after the sentence, with no separator
    // between them.
    return QStringLiteral(
               "澜禾公安众安行，警民业务掌上办，澜禾省公安厅警民互动唯一官方的指定app应用。")
           + Environment::current().config().string(ConfigKey::shareWebsite);
}

void LeftMenuViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget *root = view();
    // The device identifier is not written to the log.
    m_cellList = {QStringLiteral("首页"),
                  QStringLiteral("我的众安行"),
                  QStringLiteral("我的车辆"),
                  QStringLiteral("新闻中心"),
                  QStringLiteral("趣查"),
                  QStringLiteral("反馈"),
                  QStringLiteral("设置"),
                  QStringLiteral("分享"),
                  QStringLiteral("退出登录")};
    // There are seven names, for the first seven rows only; rows 7 (share) and 8 (logout) have no
    // screen. didSelectRow and openRow index this list by row, so its order must follow
    // m_cellList.
    m_classNames = {QStringLiteral("ViewController"),
                    QStringLiteral("MyZORViewController"),
                    QStringLiteral("MyCarViewController"),
                    QStringLiteral("NewsCenterViewController"),
                    QStringLiteral("SameNameViewController"),
                    QStringLiteral("ZORFeedbackViewController"),
                    QStringLiteral("ZORSettingViewController")};

    auto *header = new QWidget(root);
    header->setObjectName(QStringLiteral("leftMenuHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#leftMenuHeader { background: white; }"));
    // The header is 150 high and spans the view's width as it is when the view loads.
    header->setGeometry(0, 0, root->width(), 150);

    m_tableview = new TableView(TableView::Style::Grouped, root);
    m_tableview->setObjectName(QStringLiteral("leftMenuTable"));
    m_tableview->registerCell(kCellIdentifier, [] {
        return new ZORcell(TableViewCell::Style::Default, kCellIdentifier);
    });
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->setTableFooterView(new QWidget);
    m_tableview->setBackgroundColor(QColor(246, 246, 246));
    const int tableWidth = header->width() - 50;
    // Below the header, 50 in from the right, its bottom on the view's bottom: the view is
    // the screen's whole size until the bar above it takes its share.
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, header->height(), root->width() - tableWidth, 0);
    column->addWidget(m_tableview);

    m_headImage = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("userheader")), header);
    m_headImage->setObjectName(QStringLiteral("leftMenuAvatar"));
    m_headImage->setContentMode(ImageView::ContentMode::AspectFill);
    // The centre of the table's width, moved 3 to the left. With a 325-wide table the centre is
    // 159, so the 90-wide avatar runs from x 114 to 204, with its top at y 10 (150 - 50 - 90).
    const int avatarCentre = tableWidth / 2 - 3;
    m_headImage->setGeometry(avatarCentre - 45, 150 - 50 - 90, 90, 90);
    m_headImage->setCornerRadius(45);
    // Tapping the avatar goes through login(), which may show the gesture check instead.
    m_avatarTap = new TapGestureRecognizer(this);
    m_avatarTap->addAction([this](GestureRecognizer *) { login(); });
    m_avatarTap->attach(m_headImage);

    m_nameLab = new QLabel(header);
    m_nameLab->setObjectName(QStringLiteral("leftMenuStatus"));
    m_nameLab->setTextFormat(Qt::PlainText);
    m_nameLab->setAlignment(Qt::AlignCenter);
    m_nameLab->setStyleSheet(QStringLiteral("QLabel { color: rgb(25, 25, 25); }"));
    // The status line is 120 wide on the same centre. geometry().bottom() is the avatar's last
    // pixel row (99), hence the +1; the line starts 10 below that, at y 110.
    m_nameLab->setGeometry(avatarCentre - 60, m_headImage->geometry().bottom() + 1 + 10, 120, 30);
    m_tableview->reloadData();
}

void LeftMenuViewController::viewDidAppear(bool animated)
{
    // Refreshed on every appearance, so a login or logout done on another screen shows the next
    // time the menu appears.
    refreshHeader();
    ViewController::viewDidAppear(animated);
}

void LeftMenuViewController::refreshHeader()
{
    ShareModel *session = ShareModel::shareInstance();
    const QPixmap placeholder = ImageUtil::pixmapNamed(QStringLiteral("header"));
    // Offline always shows the placeholder. Online, only a valid absolute URL is loaded, with the
    // placeholder passed along; any other address shows the placeholder alone.
    if (session->Online()) {
        const QUrl address(session->img());
        if (address.isValid() && !address.isRelative())
            m_headImage->setImageUrl(address, placeholder);
        else
            m_headImage->setImage(placeholder);
        m_nameLab->setText(authStatusText(session->auth_status()));
    } else {
        m_headImage->setImage(placeholder);
        m_nameLab->setText(QStringLiteral("未登录"));
    }
}

int LeftMenuViewController::numberOfRows(TableView *, int)
{
    return int(m_cellList.size());
}

TableViewCell *LeftMenuViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<ZORcell *>(table->dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        return new ZORcell(TableViewCell::Style::Default, kCellIdentifier);
    // Rows 0 to 4 get the arrow image. Later rows clear both accessory settings, because a reused
    // cell may still carry the arrow from an earlier row.
    if (indexPath.row <= 4) {
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        cell->setAccessoryView(
            new ImageView(ImageUtil::pixmapNamed(QStringLiteral("orange_toright"))));
    } else {
        cell->setAccessoryType(TableViewCell::Accessory::None);
        cell->setAccessoryView(nullptr);
    }
    // value() gives an empty title for a row outside the list instead of failing.
    cell->setTitle(m_cellList.value(indexPath.row));
    return cell;
}

void LeftMenuViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    table->deselectRow(indexPath, true);
    ShareModel *session = ShareModel::shareInstance();
    MenuSlideController *container = menuSlideController(this);
    // Cleared on every tap and set again only by pushFront, so a tap that opens nothing leaves it
    // null.
    m_navFrontController = nullptr;
    // Rows 1 and 2 are the user's own screens.
    const bool guarded = row == 1 || row == 2;

    // Offline, the tap waits for the login to finish and then opens the row directly, bypassing
    // the presented-row, registry and slide steps below.
    if (!session->Online() && guarded) {
        QPointer<LeftMenuViewController> guard(this);
        // Opened after the login, whether or not a gesture password was then created.
        loginOnline([guard, row](bool) {
            if (guard)
                guard->openRow(row);
        });
        return;
    }
    // Online with a gesture check due, only the verification is shown and this tap opens nothing.
    if (session->Online() && guarded && Gates::gestureCheckDue()) {
        Gates::presentGestureVerification(this, QString());
        return;
    }
    // A tap on the row already in front only slides the menu back, without rebuilding the screen.
    // m_presentedRow starts at 0, so the home row counts as in front before any tap.
    if (row == m_presentedRow) {
        if (container)
            container->setFrontViewPosition(FrontViewPositionLeft, true);
        return;
    }
    // Checked before the menu moves, so a row with no registered screen leaves everything as it
    // was.
    if (row <= 6 && !ScreenRegistry::contains(m_classNames.value(row))) {
        qCWarning(lcShell) << "no screen registered as" << m_classNames.value(row);
        return;
    }
    // Share and logout keep the menu where it is; the other rows move the front view to the
    // RightOverdraw position before the new screen is pushed.
    if (row != 7 && row != 8 && container)
        container->setFrontViewPosition(FrontViewPositionRightOverdraw, true);
    if (row <= 6)
        openRow(row);
    else if (row == 7)
        share();
    else if (row == 8)
        confirmLogout();
}

void LeftMenuViewController::openRow(int row)
{
    // A null result is logged and leaves m_presentedRow unchanged.
    ViewController *screen = ScreenRegistry::create(m_classNames.value(row));
    if (!screen) {
        qCWarning(lcShell) << "no screen registered as" << m_classNames.value(row);
        return;
    }
    pushFront(screen, true);
    m_presentedRow = row;
}

void LeftMenuViewController::pushFront(ViewController *screen, bool whiteTint)
{
    // Every push wraps the screen in a new navigation controller; the previous front controller is
    // not reused.
    auto *nav = new NavigationController(screen);
    if (whiteTint)
        nav->navigationBar()->setTintColor(Qt::white);
    m_navFrontController = nav;
    // Without a container there is nowhere to show the controller, so it is released.
    if (MenuSlideController *container = menuSlideController(this))
        container->pushFrontViewController(nav, true);
    else
        ViewController::release(nav);
}

void LeftMenuViewController::loginOnline(std::function<void(bool)> completion)
{
    Gates::loginOnline(this, std::move(completion));
}

void LeftMenuViewController::login()
{
    // A due gesture check takes precedence over the login: the avatar tap then only shows the
    // verification.
    if (Gates::gestureCheckDue()) {
        Gates::presentGestureVerification(this, QString());
        return;
    }
    QPointer<LeftMenuViewController> guard(this);
    loginOnline([guard](bool) {
        if (!guard)
            return;
        // Whatever the login result, row 1 is marked as presented and the user centre screen is
        // pushed in front.
        guard->m_presentedRow = 1;
        if (MenuSlideController *container = menuSlideController(guard))
            container->setFrontViewPosition(FrontViewPositionRight, true);
        if (ViewController *centre = ScreenRegistry::create(QStringLiteral("MyZORViewController")))
            guard->pushFront(centre, true);
    });
}

void LeftMenuViewController::backMain()
{
    MenuSlideController *container = menuSlideController(this);
    if (container)
        container->setFrontViewPosition(FrontViewPositionRight, true);
    // Unlike the rows, this push keeps the default bar tint.
    if (ViewController *home = ScreenRegistry::create(QStringLiteral("ViewController")))
        pushFront(home, false);
}

void LeftMenuViewController::share()
{
    Environment &env = Environment::current();
    MenuSlideController *container = menuSlideController(this);
    const QStringList platforms{QStringLiteral("wxsession"),
                                QStringLiteral("wxtimeline"),
                                QStringLiteral("qzone"),
                                QStringLiteral("sina"),
                                QStringLiteral("qq"),
                                QStringLiteral("tencent"),
                                QStringLiteral("douban"),
                                QStringLiteral("sms")};
    QPointer<LeftMenuViewController> guard(this);
    // The sheet is presented from the container when there is one, otherwise from the menu itself.
    env.kit<ShareService>().presentSnsIconSheetView(
        container ? static_cast<ViewController *>(container) : this,
        env.config().string(ConfigKey::shareAppKey),
        shareText(),
        // The shared picture keeps the size it always had, whatever the screen.
        ImageUtil::imageNamed(QStringLiteral("Icon"), 2.0),
        platforms,
        this,
        [guard](const ShareService::Response &response) {
            // Guarded because the report may arrive after the menu has been destroyed.
            if (guard)
                guard->didFinishGetUMSocialDataInViewController(response);
        });
}

void LeftMenuViewController::didFinishGetUMSocialDataInViewController(
    const ShareService::Response &response)
{
    // The event is recorded for every report, whatever its response code, before the result is
    // checked.
    AnalyticsService::event(QStringLiteral("share"));
    if (response.responseCode != ShareService::Success || response.data.isEmpty())
        return;
    // Only the first key of the response data is taken as the platform named in the toast.
    const QString platform = response.data.firstKey();
    QLabel *toast = Toast::show(view(),
                                platform == QLatin1String("wxsession")
                                    ? QStringLiteral("成功分享到微信朋友")
                                    : QStringLiteral("%1 分享成功").arg(platform));
    // The front screen covers the menu's right part: the toast goes in the middle of what
    // is left uncovered.
    MenuSlideController *container = menuSlideController(this);
    ViewController *front = container ? container->frontViewController() : nullptr;
    if (!toast || !front || !front->isViewLoaded())
        return;
    // The difference between the window x of the front view's left edge and that of the menu is
    // the width of menu still showing. Example: with the menu at 0 and the front view at 325, a
    // 200-wide toast moves to x 62.
    const int uncovered = front->view()->mapTo(view()->window(), QPoint(0, 0)).x()
                          - view()->mapTo(view()->window(), QPoint(0, 0)).x();
    // The toast moves only when it fits in that strip and the strip is narrower than the menu;
    // otherwise it keeps the position Toast::show gave it.
    if (uncovered >= toast->width() && uncovered < view()->width())
        toast->move((uncovered - toast->width()) / 2, toast->y());
}

void LeftMenuViewController::confirmLogout()
{
    // Offline, a plain alert reports that there is no login to end.
    if (!ShareModel::shareInstance()->Online()) {
        NSHelper::showAlertTitle(QStringLiteral("您还未登录"), view()->window());
        return;
    }
    auto *alert = new AlertView(
        QStringLiteral("退出登录"), QStringLiteral("确定退出登录？"), QString(), {});
    QPointer<LeftMenuViewController> guard(this);
    // The cancel button carries no action.
    alert->addButton(QStringLiteral("取消"), AlertView::ButtonType::Default);
    alert->addButton(QStringLiteral("确定"), AlertView::ButtonType::Default, [guard] {
        if (guard)
            guard->logout();
    });
    // Held in a QPointer, so alert() returns null once the alert has been destroyed.
    m_alert = alert;
    alert->show(view());
}

void LeftMenuViewController::logout()
{
    // The saved login is removed first.
    StoredLogin::clear();
    // Clears the pending check and the pattern; the lock switch stays as it was.
    GesturePasswordStore::resetForLogout();

    // The session is blanked first, so the gate shows the login screen rather than letting
    // the old user through; leaving that screen shows the fresh home screen.
    ShareModel::shareInstance()->Logout();
    loginOnline([](bool) {});
    if (ViewController *home = ScreenRegistry::create(QStringLiteral("ViewController")))
        pushFront(home, true);
    // Row 0, the home row, becomes the presented row, matching the screen just pushed.
    m_presentedRow = 0;
}
