#pragma once

#include "vehiclerecords.h"

#include "platform/ui/viewcontroller.h"
#include "widgets/platecodes.h"

#include <memory>

class BorderedButton;
class QLabel;
struct ServiceResult;

// One of the user's vehicles: its numbers and plate type, a button that subscribes it to the
// department's violation notices or cancels that, and one that queries its violations.
class CarDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit CarDetailsViewController(QObject *parent = nullptr);

    // The list's own record: a subscription changed here is seen there. Before the view loads.
    void setModel(const std::shared_ptr<VehicleModel> &model) { m_model = model; }
    std::shared_ptr<VehicleModel> model() const { return m_model; }

    void leftBtn();
    void subscriptionInformation();
    void cancelViolationInformation();
    void queryViolationInformation();

    // The four rows' values, top to bottom.
    QStringList values() const;
    BorderedButton *cancelBtn() const { return m_cancelBtn; }
    BorderedButton *queryButton() const { return m_queryBtn; }

protected:
    void viewDidLoad() override;

private:
    void initView();
    // Whether a subscription or its cancelling is on its way.
    bool changingSubscription();
    // After a change: the reply's message, and the new subscription's id ("" once cancelled).
    void subscriptionChanged(const QString &msg, const QString &feedId);
    static void subscriptionUnchanged(const ServiceResult &result);

    std::shared_ptr<VehicleModel> m_model;
    PlateCodes m_codes;
    QString m_typeName;
    QList<QLabel *> m_valueLabels;
    BorderedButton *m_cancelBtn = nullptr;
    BorderedButton *m_queryBtn = nullptr;
};
