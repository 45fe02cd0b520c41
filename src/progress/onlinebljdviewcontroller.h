#pragma once

#include "progressqueryviewcontroller.h"

// "网上事项": the progress of a business item applied for online, by its case number; any
// refusal reads as nothing found.
class OnlineBLJDViewController final : public ProgressQueryViewController
{
    Q_OBJECT
public:
    explicit OnlineBLJDViewController(QObject *parent = nullptr);

    static Setup querySetup();
};
