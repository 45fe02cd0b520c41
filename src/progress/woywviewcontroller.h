#pragma once

#include "progresstabscontroller.h"

// "我的业务": the user's saved business records in three lists by kind, each loading its own.
class WoYwViewController final : public ProgressTabsController
{
    Q_OBJECT
public:
    explicit WoYwViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
