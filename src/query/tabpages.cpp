/*
 * Gives the tabbed screens' container its shared answers: a plain-text tab title label, the
 * options that fix tab width and placement, and the indicator colour. Anything not handled passes
 * its given value back.
 */
#include "tabpages.h"

#include "platform/system/application.h"

#include <QLabel>

namespace TabPages {

QLabel *tabLabel(const QString &title, int pointSize)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(title);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    // The size is applied as a pixel size.
    font.setPixelSize(pointSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->adjustSize();
    return label;
}

qreal optionValue(TabPageDelegate::Option option, qreal value, int tabsAcross)
{
    using Option = TabPageDelegate::Option;
    switch (option) {
    case Option::TabWidth:
        // A count of zero or less is treated as 1; a screen 360 wide with 3 tabs gives 120 per
        // tab.
        return qreal(Application::ScreenWidth) / qMax(1, tabsAcross);
    case Option::TabLocation:
        return 1;
    case Option::StartFromSecondTab:
    case Option::CenterCurrentTab:
        return 0;
    default:
        return value;
    }
}

QColor componentColor(TabPageDelegate::Component component, const QColor &color)
{
    if (component == TabPageDelegate::Component::Indicator)
        return QColor::fromRgbF(1, 0, 0, 0.64);
    return color;
}

} // namespace TabPages
