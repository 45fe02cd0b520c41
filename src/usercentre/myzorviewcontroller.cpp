#include "myzorviewcontroller.h"

MyZORViewController::MyZORViewController(QObject *parent)
    : BaseViewController(parent)
{}

void MyZORViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The gesture check on return to the foreground keys on this exact title.
    setTitle(QStringLiteral("我的众安行"));
}
