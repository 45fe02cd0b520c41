#pragma once

#include "progressqueryviewcontroller.h"

// "身份证业务": the progress of an ID-card application, by a valid resident ID number of at
// most 18 characters.
class SFZBLJDViewController final : public ProgressQueryViewController
{
    Q_OBJECT
public:
    explicit SFZBLJDViewController(QObject *parent = nullptr);

    static Setup querySetup();
};
