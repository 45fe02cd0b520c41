#pragma once

#include "shell/baseviewcontroller.h"

// The news centre.
class NewsCenterViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit NewsCenterViewController(QObject *parent = nullptr);
};
