#include "mycarviewcontroller.h"

MyCarViewController::MyCarViewController(QObject *parent)
    : BaseViewController(parent)
{}

void MyCarViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The gesture check on return to the foreground keys on this exact title.
    setTitle(QStringLiteral("我的车辆"));
}
