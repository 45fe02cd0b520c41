#pragma once

#include "shell/baseviewcontroller.h"

// The list of the user's vehicles.
class MyCarViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit MyCarViewController(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};
