#include "homeviewcontroller.h"

HomeViewController::HomeViewController(QObject *parent)
    : Base2ViewController(parent)
{
    setTitle(QStringLiteral("众安行"));
}
