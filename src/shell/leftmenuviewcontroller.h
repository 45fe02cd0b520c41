#pragma once

#include "platform/kits/shareservice.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include <QStringList>

class AlertView;
class ImageView;
#include "platform/ui/navigationcontroller.h"
class QLabel;
class TapGestureRecognizer;

// The side menu: the avatar with the real-name status, and nine rows that open the main
// screens (behind the login and gesture gates for the user's own ones), share the product
// and log out.
class LeftMenuViewController :
    public ViewController,
    public TableViewDataSource,
    public TableViewDelegate
{
    Q_OBJECT
public:
    explicit LeftMenuViewController(QObject *parent = nullptr);

    QStringList CellList() const { return m_cellList; }
    QStringList classNames() const { return m_classNames; }
    ImageView *headImage() const { return m_headImage; }
    QLabel *nameLab() const { return m_nameLab; }
    TableView *tableview() const { return m_tableview; }
    qint64 presentedRow() const { return m_presentedRow; }
    NavigationController *navFrontController() const;
    AlertView *alert() const { return m_alert; }

    // The avatar's tap.
    void login();
    void loginOnline(std::function<void(bool)> completion);
    // Not reached from any control: opens a fresh home screen with the menu shown.
    void backMain();
    // The share sheet's report.
    void didFinishGetUMSocialDataInViewController(const ShareService::Response &response);

    // The status line for a real-name authentication state.
    static QString authStatusText(const QString &authStatus);
    // The text shared with the product's web address.
    static QString shareText();

    int numberOfSections(TableView *) override { return 1; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *, const IndexPath &) override { return 50; }
    qreal heightForHeader(TableView *, int) override { return 1; }
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void refreshHeader();
    void openRow(int row);
    void pushFront(ViewController *screen, bool whiteTint);
    void share();
    void confirmLogout();
    void logout();

    QStringList m_cellList;
    ImageView *m_headImage = nullptr;
    QLabel *m_nameLab = nullptr;
    qint64 m_presentedRow = 0;
    QStringList m_classNames;
    QPointer<AlertView> m_alert;
    TableView *m_tableview = nullptr;
    QPointer<NavigationController> m_navFrontController;
    TapGestureRecognizer *m_avatarTap = nullptr;
};
