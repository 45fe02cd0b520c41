#include "newscenterviewcontroller.h"

NewsCenterViewController::NewsCenterViewController(QObject *parent)
    : BaseViewController(parent)
{
    setTitle(QStringLiteral("新闻中心"));
}
