#pragma once

#include "shell/baseviewcontroller.h"

// The user centre.
class MyZORViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit MyZORViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
