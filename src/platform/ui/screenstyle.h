#pragma once

#include <QProxyStyle>

// The look every screen shares on top of the desktop's style: buttons, as on a phone, never
// take the keyboard focus, by a tap or by Tab (a tap on "确定" leaves the keys in the field the
// user was typing in, and no key press reaches a button), and draw no focus frame. Text fields
// keep their focus.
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
