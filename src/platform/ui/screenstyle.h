#pragma once

#include <QProxyStyle>

// The look every screen shares on top of the desktop's style: buttons, as on a phone, take the
// focus only when tapped (never by Tab or as the window's first focus, so no key press reaches
// a button the user did not touch) and draw no focus frame. Text fields keep their focus.
class ScreenStyle final : public QProxyStyle
{
    Q_OBJECT
public:
    ScreenStyle();

    // Makes it the application's style, once.
    static void install();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element,
                       const QStyleOption *option,
                       QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
