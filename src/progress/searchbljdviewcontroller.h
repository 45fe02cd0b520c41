#pragma once

#include "progressqueryviewcontroller.h"

// "出入境查询": the progress of an exit-entry document application, by its acceptance number
// or the applicant's ID number. Saving needs a logged-in user.
class SearchBLJDViewController final : public ProgressQueryViewController
{
    Q_OBJECT
public:
    explicit SearchBLJDViewController(QObject *parent = nullptr);

    static Setup querySetup();
};
