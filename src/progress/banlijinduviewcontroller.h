#pragma once

#include "progresstabscontroller.h"

// "业务办理进度查询": the progress queries as tabs: online items, ID cards, exit-entry
// documents. The home screen lets only a logged-in user in; the hub checks nothing itself.
class BanlijinduViewController final : public ProgressTabsController
{
    Q_OBJECT
public:
    explicit BanlijinduViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
