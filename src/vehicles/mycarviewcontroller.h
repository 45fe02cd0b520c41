#pragma once

#include "vehiclecell.h"

#include "shell/baseviewcontroller.h"

#include <QList>

#include <memory>

class KvBtn;
class QLabel;
class RefreshHeader;
class TableView;

// The user's vehicles as the server lists them, with their violation-notice subscriptions. A
// tap opens a vehicle's details, a long press deletes it after a confirmation (cancelling its
// subscription first), "添 加" opens the add form. The list reloads each time the screen
// comes back on screen.
class MyCarViewController final : public BaseViewController, public VehicleDelegate
{
    Q_OBJECT
public:
    explicit MyCarViewController(QObject *parent = nullptr);

    // The caller marker: "MyZOR" from the user centre, which then gets a back item in place
    // of the menu button. Before the view loads.
    void setMyzor(const QString &marker) { m_Myzor = marker; }
    QString Myzor() const { return m_Myzor; }

    void headerRefresh();
    void addMyCar();
    void deleteCar(const std::shared_ptr<VehicleModel> &car) override;
    void unsubscribeInformation(const std::shared_ptr<VehicleModel> &car);
    void deleteCarNow(const std::shared_ptr<VehicleModel> &car);
    void safsdfas();

    QList<std::shared_ptr<VehicleModel>> carsArray() const { return m_carsArray; }
    TableView *tableview() const { return m_tableview; }
    QLabel *emptyLabel() const { return m_label; }
    KvBtn *addButton() const { return m_addButton; }
    RefreshHeader *refreshHeader() const { return m_refresh; }
    void openRow(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void removeVehicle(const std::shared_ptr<VehicleModel> &car, bool followsCancel);
    void showList(const QList<VehicleModel> &vehicles);

    QString m_Myzor;
    TableView *m_tableview = nullptr;
    RefreshHeader *m_refresh = nullptr;
    KvBtn *m_addButton = nullptr;
    QLabel *m_label = nullptr;
    QList<std::shared_ptr<VehicleModel>> m_carsArray;
};
