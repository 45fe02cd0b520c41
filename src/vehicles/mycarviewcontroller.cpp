#include "mycarviewcontroller.h"

MyCarViewController::MyCarViewController(QObject *parent)
    : BaseViewController(parent)
{}

void MyCarViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的车辆"));
    setGestureProtected(true);
}
