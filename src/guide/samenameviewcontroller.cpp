#include "samenameviewcontroller.h"

SameNameViewController::SameNameViewController(QObject *parent)
    : BaseViewController(parent)
{
    setTitle(QStringLiteral("趣查"));
}
