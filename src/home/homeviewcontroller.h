#pragma once

#include "shell/base2viewcontroller.h"

// The home screen, registered as "ViewController" (the name the menu and the start-up use).
class HomeViewController : public Base2ViewController
{
    Q_OBJECT
public:
    explicit HomeViewController(QObject *parent = nullptr);
};
