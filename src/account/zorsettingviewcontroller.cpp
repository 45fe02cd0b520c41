/*
 * Runs the settings screen: a grouped table of four rows for which the controller is both data
 * source and delegate. Row 1 hosts one lazily made switch. Flipping it while online opens an alert
 * asking for the password, which is checked again with a login call before the gesture lock is
 * switched off or a pattern screen is shown. Row 2 shows the image disk cache size. After a
 * confirm alert, clearCaches empties the image loader, walks the caches and upload folders on a
 * pool thread, then returns to the main thread to refresh the size and emit cacheCleared.
 */
#include "zorsettingviewcontroller.h"

#include "aboutviewcontroller.h"
#include "accountlog.h"
#include "gesturepasswordcontroller.h"

#include "core/analyticsservice.h"
#include "core/coreapi.h"
#include "core/gesturepasswordstore.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/kits/imageloader.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"
#include "widgets/accountform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

namespace CacheCleaning {

namespace {

// Every entry of a folder, hidden ones and links (broken ones too) included.
constexpr QDir::Filters AllEntries
    = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Removes `info` without following links: a link or a file goes by itself, a folder after
// its contents. Counts every path met on the way.
void removeEntry(const QFileInfo &info, int *count);

// removeChildren and removeEntry call each other: a folder's contents go first, so that rmdir
// finds it empty.
void removeChildren(const QString &folder, int *count)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(AllEntries);
    for (const QFileInfo &entry : entries)
        removeEntry(entry, count);
}

void removeEntry(const QFileInfo &info, int *count)
{
    // The count goes up before the removal, whether or not it works: a folder holding two files
    // counts 3.
    ++*count;
    const QString path = info.absoluteFilePath();
    // A link, even one to a folder, is removed as a link by QFile::remove, and its target isn't
    // walked.
    if (info.isSymLink() || !info.isDir()) {
        QFile::remove(path);
        return;
    }
    removeChildren(path, count);
    // rmdir leaves in place a folder that still holds something it couldn't remove.
    QDir().rmdir(path);
}

QString canonicalOrEmpty(const QString &path)
{
    // An empty path gives an empty result, and so does a path that doesn't exist; an empty result
    // never equals the non-empty canonical path it is compared with.
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

// Refuses empty and relative paths, links, non-folders, paths that don't resolve, the file
// system's root and the shared folders below; only a folder that passes may be emptied.
bool isClearableFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    // The link test comes before canonicalFilePath, which would follow the link.
    if (!info.isAbsolute() || info.isSymLink() || !info.isDir())
        return false;
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || QDir(canonical).isRoot())
        return false;
    // Folders that hold more than this application's files.
    const QStringList shared{
        QDir::homePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QDir::tempPath()};
    for (const QString &other : shared) {
        if (canonical == canonicalOrEmpty(other))
            return false;
    }
    return true;
}

// Returns -1 for a refused folder, otherwise how many entries were met, 0 for an empty one; the
// folder itself stays.
int clearFolder(const QString &folder)
{
    if (!isClearableFolder(folder))
        return -1;
    int count = 0;
    removeChildren(folder, &count);
    return count;
}

// Keeps the entries directly in the folder whose name is in keep and which are plain files; a kept
// name on a folder or link is removed anyway. The folder itself goes only when nothing was kept
// and it ends up empty.
void clearUploads(const QString &folder, const QSet<QString> &keep)
{
    if (!isClearableFolder(folder))
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(AllEntries);
    int count = 0;
    bool kept = false;
    for (const QFileInfo &entry : entries) {
        if (keep.contains(entry.fileName()) && entry.isFile() && !entry.isSymLink()) {
            kept = true;
            continue;
        }
        removeEntry(entry, &count);
    }
    if (!kept)
        QDir().rmdir(folder);
}

QSet<QString> pendingUploads()
{
    const QStringList picked = ShareModel::shareInstance()->uploadFileList();
    // These are file names, not paths: clearUploads compares them with the names of the upload
    // folder's entries.
    QSet<QString> keep(picked.cbegin(), picked.cend());
    // A ride registration keeps its car photo until the ride is stopped.
    if (QFileInfo::exists(
            Environment::current().paths().documentsFile(QStringLiteral("chengche.plist"))))
        keep.insert(QStringLiteral("imageCar.png"));
    return keep;
}

} // namespace CacheCleaning

ZORSettingViewController::ZORSettingViewController(QObject *parent)
    : BaseViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("ZORSettingView"));
}

ZORSettingViewController::~ZORSettingViewController()
{
    closeAlerts();
}

void ZORSettingViewController::closeAlerts()
{
    // The alerts sit on the window, not on the screen: they go with it.
    if (m_alert)
        m_alert->dismiss();
    if (m_clearAlert)
        m_clearAlert->dismiss();
}

QString ZORSettingViewController::cacheSizeText(qint64 bytes)
{
    // With 512000 bytes, megabytes is 0.488, which is below 1, so the text is "500.00K"; 3145728
    // bytes give "3.00M".
    const float megabytes = float(bytes) / 1024.0f / 1024.0f;
    if (megabytes < 1.0f)
        return QString::asprintf("%.2fK", double(megabytes * 1024.0f));
    return QString::asprintf("%.2fM", double(megabytes));
}

void ZORSettingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    AnalyticsService::event(QStringLiteral("shezhi"));
    // Row order matters, because cellForRow and didSelectRow choose what a row does by its index,
    // 0 to 3.
    m_cellList = {QStringLiteral("推送设置"),
                  QStringLiteral("手势锁设置"),
                  QStringLiteral("清理缓存"),
                  QStringLiteral("关于")};
    initTableView();
}

void ZORSettingViewController::initTableView()
{
    m_tableview = new TableView(TableView::Style::Grouped, view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    // An empty footer of zero size ends the table after the last row.
    auto *footer = new QWidget;
    footer->resize(0, 0);
    m_tableview->setTableFooterView(footer);
    m_tableview->setBackgroundColor(QColor(246, 246, 246));
    m_tableview->setGeometry(view()->rect());
    m_tableview->raise();
    m_tableview->show();
    // Through eventFilter, the table refits the view on each resize.
    view()->installEventFilter(this);
    m_tableview->reloadData();
}

bool ZORSettingViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableview && isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        m_tableview->setGeometry(view()->rect());
    // Keeps the switch right-aligned and centred in the cell that holds it: a 320×44 content view
    // puts it at x 255, y 7.
    if (event->type() == QEvent::Resize && m_mySwitch2 && watched == m_mySwitch2->parent()) {
        auto *content = static_cast<QWidget *>(watched);
        m_mySwitch2->setGeometry(content->width() - 5 - 60, (content->height() - 30) / 2, 60, 30);
    }
    return BaseViewController::eventFilter(watched, event);
}

Switch *ZORSettingViewController::mySwitch2()
{
    // One switch serves the whole table and is moved into whichever cell shows row 1.
    if (!m_mySwitch2) {
        m_mySwitch2 = new Switch;
        m_mySwitch2->setObjectName(QStringLiteral("mySwitch2"));
        m_mySwitch2->setOffImage(ImageUtil::pixmapNamed(QStringLiteral("cross")));
        m_mySwitch2->setOnImage(ImageUtil::pixmapNamed(QStringLiteral("check")));
        m_mySwitch2->setOnTintColor(QColor::fromRgbF(0.98f, 0.231f, 0.201f));
        Switch *sender = m_mySwitch2;
        connect(
            m_mySwitch2, &Switch::valueChanged, this, [this, sender] { switchChanged(sender); });
    }
    return m_mySwitch2;
}

QLabel *ZORSettingViewController::TempBits()
{
    // Like the switch, one label serves whichever cell shows row 2; it is plain text, so the size
    // is never read as markup.
    if (!m_tempBits) {
        m_tempBits = new QLabel;
        m_tempBits->setObjectName(QStringLiteral("TempBits"));
        m_tempBits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tempBits->setTextFormat(Qt::PlainText);
    }
    return m_tempBits;
}

int ZORSettingViewController::numberOfRows(TableView *, int)
{
    return int(m_cellList.size());
}

qreal ZORSettingViewController::heightForRow(TableView *, const IndexPath &)
{
    return RowHeight;
}

qreal ZORSettingViewController::heightForHeader(TableView *, int)
{
    return 1;
}

TableViewCell *ZORSettingViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("Cell");
    TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Default, identifier);
    cell->setAccessoryType(TableViewCell::Accessory::None);
    cell->textLabel()->setText(m_cellList.value(indexPath.row));
    QWidget *content = cell->contentView();
    // A reused cell may still hold the switch or the size label of another row.
    for (QWidget *held :
         {static_cast<QWidget *>(m_mySwitch2), static_cast<QWidget *>(m_tempBits)}) {
        if (held && held->parentWidget() == content)
            held->hide();
    }
    // Row 1 gets the switch, set from the stored lock state each time the cell is built, so a
    // reload undoes a flip that wasn't confirmed.
    if (indexPath.row == 1) {
        Switch *lock = mySwitch2();
        lock->setParent(content);
        // The filter lets a later resize of this content view re-centre the switch.
        content->installEventFilter(this);
        lock->setGeometry(content->width() - 5 - 60, (content->height() - 30) / 2, 60, 30);
        lock->setOn(GesturePasswordStore::isLockOn());
        lock->show();
    } else if (indexPath.row == 2) {
        QLabel *size = TempBits();
        size->setParent(content);
        // The label is 105 pixels wide, ends 15 from the table's right edge and takes the full row
        // height.
        size->setGeometry(int(table->width()) - 120, 0, 105, 44);
        // The size is read again each time the row is built.
        size->setText(cacheSizeText(ImageLoader::shared().diskCacheSize()));
        size->show();
    }
    return cell;
}

void ZORSettingViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    switch (indexPath.row) {
    case 0:
        // The desktop has no settings page for notifications: the user is told where to
        // change them instead.
        if (!Application::shared().openUrl(QUrl(QStringLiteral("prefs:root"))))
            NSHelper::showAlertTitle(pushSettingsHint(), view());
        break;
    case 2: {
        // Only one confirm alert at a time: a tap while one exists does nothing.
        if (m_clearAlert)
            break;
        auto *confirm = new AlertView(QString(),
                                      QStringLiteral("缓存有助于提高使用体验,确定清楚缓存？"),
                                      QStringLiteral("取消"),
                                      {QStringLiteral("确定")});
        confirm->setDelegate(this);
        m_clearAlert = confirm;
        confirm->show(view());
        break;
    }
    case 3:
        if (NavigationController *nav = navigationController())
            nav->pushViewController(new AboutViewController, true);
        break;
    default:
        break;
    }
}

void ZORSettingViewController::alertViewClickedButtonAtIndex(AlertView *, int buttonIndex)
{
    // Only button index 1 starts the clearing; any other index, the cancel button's among them,
    // does nothing.
    if (buttonIndex == 1)
        clearCaches();
}

void ZORSettingViewController::switchChanged(Switch *)
{
    ShareModel *session = ShareModel::shareInstance();
    // When nobody is logged in, the reload sets the switch back to the stored lock state.
    if (!session->Online()) {
        NSHelper::showAlertTitle(QStringLiteral("您还未登录"), view()->window());
        m_tableview->reloadData();
        return;
    }
    showRecheckAlert();
}

void ZORSettingViewController::showRecheckAlert()
{
    // At most one re-check alert is up: an earlier one is dismissed first.
    if (m_alert)
        m_alert->dismiss();
    auto *content = new QWidget;
    content->setFixedSize(RecheckContentWidth, 90);

    // The account field shows the session's mobile number and can't be edited, focused or clicked.
    m_account = AccountForm::borderedField(content, QString(), QStringLiteral("账号 :"), 50);
    m_account->setObjectName(QStringLiteral("account"));
    const int fieldWidth = RecheckContentWidth - 2 * RecheckFieldInset;
    m_account->setGeometry(RecheckFieldInset, 0, fieldWidth, 40);
    m_account->setText(ShareModel::shareInstance()->mobile());
    m_account->setReadOnly(true);
    m_account->setFocusPolicy(Qt::NoFocus);
    m_account->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_passWord = AccountForm::borderedField(
        content, QStringLiteral("请输入密码"), QStringLiteral("密码 :"), 50);
    m_passWord->setObjectName(QStringLiteral("passWord"));
    m_passWord->setGeometry(RecheckFieldInset, 50, fieldWidth, 40);
    m_passWord->setSecureTextEntry(true);
    auto *bar = new Toolbar;
    // The toolbar's done button only takes the keyboard away from the password field.
    bar->resize(320, Toolbar::Height);
    bar->setItems(
        {BarButtonItem::flexibleSpace(bar),
         new BarButtonItem(
             QStringLiteral("完成"), BarButtonItem::Style::Done, [this] { endEditing(); }, bar)});
    m_passWord->setInputAccessoryView(bar);

    auto *alert = new AlertView(QString(), QString(), QString(), {});
    alert->setObjectName(QStringLiteral("recheckAlert"));
    alert->setContentView(content);
    QPointer<ZORSettingViewController> self(this);
    alert->addButton(QStringLiteral("取消"), AlertView::ButtonType::Default, [self] {
        // The switch shows the stored state again.
        if (self)
            self->m_tableview->reloadData();
    });
    alert->addButton(
        QStringLiteral("确定"),
        AlertView::ButtonType::Default,
        [self] {
            // Does nothing when either field is missing.
            if (!self || !self->m_account || !self->m_passWord)
                return;
            // The switch's state at the moment of this tap is what the user asked for: on leads to
            // the pattern screen after the re-check, off turns the lock off.
            self->userMobile(self->m_account->text(),
                             self->m_passWord->text(),
                             self->m_mySwitch2 && self->m_mySwitch2->isOn());
        },
        false);
    m_alert = alert;
    alert->show(view());
}

void ZORSettingViewController::endEditing()
{
    if (m_passWord)
        m_passWord->resignFirstResponder();
}

void ZORSettingViewController::userMobile(const QString &mobile,
                                          const QString &password,
                                          bool userGesturePasswordEnabled)
{
    const bool networking = ShareModel::shareInstance()->NetWorking();
    const QString error = AccountForm::recheckError(networking, mobile, password);
    if (!error.isEmpty()) {
        // An empty field is told on the alert; the rest belongs to the screen, beneath it.
        const bool blank = NSStringEx::isNullOrEmpty(mobile) || NSStringEx::isNullOrEmpty(password);
        NSHelper::showAlertTitle(error, networking && blank && m_alert ? m_alert.data() : view());
        return;
    }
    // Shown as a login is (the overlay covers the alert), but what the reply has to say goes
    // on the screen: the failure handler shows it there.
    ServiceCall::Options recheck = CoreApi::call(CoreApi::Call::Login).options;
    recheck.refusalToast = false;
    recheck.failureToast = false;
    recheck.handlerShowsRefusals = true;
    QPointer<ZORSettingViewController> self(this);
    // The password travels as its MD5 digest, not as typed.
    CoreApi::login(
        m_alert ? m_alert.data() : view(),
        mobile,
        NSStringEx::md5(password),
        [self, userGesturePasswordEnabled](const CoreApi::LoginUser &) {
            qCInfo(lcAccount) << "password re-check passed";
            if (self)
                self->recheckSucceeded(userGesturePasswordEnabled);
        },
        [self](const ServiceResult &result) {
            qCInfo(lcAccount) << "password re-check refused or failed; errCode" << result.errCode;
            if (self) {
                // Error code "2" is shown as 密码错误; other results go through ServiceCall::deliver's
                // own handling.
                ServiceCall::deliver(
                    self->view(),
                    result,
                    {.ownTexts = {{QStringLiteral("2"), QStringLiteral("密码错误")}}},
                    {},
                    {});
            }
        },
        recheck);
}

// Runs only after the password has passed: off disables the lock at once, while on leaves it to
// the pattern screen.
void ZORSettingViewController::recheckSucceeded(bool turnOn)
{
    if (m_alert)
        m_alert->dismiss();
    if (!turnOn) {
        GesturePasswordStore::disableLock();
        m_tableview->reloadData();
        return;
    }
    auto *enable = new EnableUserGesturePasswordController;
    // Nothing of an old pattern survives: the screen always asks for a new one.
    enable->clear();
    QPointer<ZORSettingViewController> self(this);
    enable->setBlock([self] {
        qCInfo(lcAccount) << "gesture lock switched on";
        if (self)
            self->m_tableview->reloadData();
    });
    // The pattern screen comes in its own navigation controller, presented over this one; its
    // block reloads the table so the switch follows the store.
    auto *nav = new NavigationController(enable);
    nav->navigationBar()->setTintColor(Qt::white);
    present(nav, true);
}

void ZORSettingViewController::clearCaches()
{
    // While a clearing runs, further confirmations are ignored until the main-thread callback
    // resets the flag.
    if (m_clearing)
        return;
    m_clearing = true;
    ImageLoader &images = ImageLoader::shared();
    // The loader's folder lies in the caches folder; a link there is left to the walk below.
    if (!QFileInfo(images.cacheFolder()).isSymLink())
        images.clearDisk();
    images.clearMemory();

    const Paths paths = Environment::current().paths();
    const QString caches = paths.caches();
    const QString uploads = paths.documentsFile(NSHelper::uploadFolderName());
    // The kept names are gathered here, before the worker starts, and handed to it by value along
    // with both paths.
    const QSet<QString> keep = CacheCleaning::pendingUploads();
    QPointer<ZORSettingViewController> self(this);
    // The application object, not this controller, receives the finish call, so it still runs on
    // the main thread, and the clean event is still sent, after the screen has gone.
    QObject *context = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([caches, uploads, keep, self, context] {
        // -1 means the caches folder was refused and nothing was removed.
        const int count = CacheCleaning::clearFolder(caches);
        if (count < 0)
            qCWarning(lcAccount) << "caches folder refused for clearing";
        else
            qCInfo(lcAccount, "files :%d", count);
        // The upload folder may not exist, and clearUploads isn't called then.
        if (QFileInfo::exists(uploads))
            CacheCleaning::clearUploads(uploads, keep);
        QMetaObject::invokeMethod(
            context,
            [self] {
                AnalyticsService::event(QStringLiteral("clean"));
                if (!self)
                    return;
                // The flag and the label change only while the controller still exists.
                self->m_clearing = false;
                self->clearCacheSuccess();
            },
            Qt::QueuedConnection);
    });
}

void ZORSettingViewController::clearCacheSuccess()
{
    // The size is read again after clearing and written to the shared label that the row 2 cell
    // shows.
    TempBits()->setText(cacheSizeText(ImageLoader::shared().diskCacheSize()));
    Q_EMIT cacheCleared();
}
