#pragma once

#include "shell/baseviewcontroller.h"

#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/table/tableview.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStringList>

// Clearing this application's caches. Everything here works on the paths it is given and may
// run off the main thread.
namespace CacheCleaning {

// Whether `folder` may be emptied: an absolute, existing folder of its own, not a symbolic
// link, not the file-system root, the home folder or the shared cache folder of all
// applications.
bool isClearableFolder(const QString &folder);
// Removes everything below `folder` (the folder itself stays). Symbolic links are removed,
// never followed. Returns the number of paths found below the folder, or -1 when the folder
// was refused. Removal errors are ignored.
int clearFolder(const QString &folder);
// Removes the upload folder except the files named in `keep`; the folder goes too when
// nothing is kept. Refused (nothing removed) like clearFolder.
void clearUploads(const QString &folder, const QSet<QString> &keep);
// The photos in the upload folder that are waiting for their upload: those picked for the
// next move-my-car request, and the car photo of a ride registration that is running.
QSet<QString> pendingUploads();

} // namespace CacheCleaning

// The settings screen: push settings, the gesture-lock switch behind a re-check of the
// account password, the image cache's size with the clearing of this application's caches,
// and the about page.
class ZORSettingViewController final :
    public BaseViewController,
    public TableViewDataSource,
    public TableViewDelegate,
    public AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 50;
    // The re-check's form: its fields stand 10 in from either side.
    static constexpr int RecheckContentWidth = 280;
    static constexpr int RecheckFieldInset = 10;

    explicit ZORSettingViewController(QObject *parent = nullptr);
    ~ZORSettingViewController() override;

    // "512.00K" below one megabyte, "1.50M" from there.
    static QString cacheSizeText(qint64 bytes);
    // Shown by "推送设置" where the system has no notification settings page to open.
    static QString pushSettingsHint() { return QStringLiteral("请在系统的通知设置中更改推送"); }

    QStringList CellList() const { return m_cellList; }
    TableView *tableview() const { return m_tableview; }
    Switch *mySwitch2();
    QLabel *TempBits();
    // The re-check alert while it is up, and its password field.
    AlertView *alert() const { return m_alert; }
    TextField *passWord() const { return m_passWord; }
    TextField *accountField() const { return m_account; }
    // The clearing confirmation while it is up.
    AlertView *clearAlert() const { return m_clearAlert; }
    bool isClearing() const { return m_clearing; }

    void initTableView();
    void switchChanged(Switch *sender);
    void
    userMobile(const QString &mobile, const QString &password, bool userGesturePasswordEnabled);
    void endEditing();
    void clearCacheSuccess();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;
    void alertViewClickedButtonAtIndex(AlertView *alert, int buttonIndex) override;

Q_SIGNALS:
    // The caches were cleared and the size label shows the new size.
    void cacheCleared();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRecheckAlert();
    void recheckSucceeded(bool turnOn);
    void clearCaches();
    void closeAlerts();

    QStringList m_cellList;
    TableView *m_tableview = nullptr;
    QPointer<Switch> m_mySwitch2;
    QPointer<QLabel> m_tempBits;
    QPointer<AlertView> m_alert;
    QPointer<TextField> m_passWord;
    QPointer<TextField> m_account;
    QPointer<AlertView> m_clearAlert;
    bool m_clearing = false;
};
