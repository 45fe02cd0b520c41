#pragma once

#include "shell/baseviewcontroller.h"

// The same-name query.
class SameNameViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit SameNameViewController(QObject *parent = nullptr);
};
