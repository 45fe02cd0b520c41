#pragma once

#include "platform/ui/controls/kvbtn.h"

#include <QColor>

// The forms' action button (the account screens' first): a KvBtn with black title, rounded corners
// and a coloured border (amber by default).
class BorderedButton : public KvBtn
{
    Q_OBJECT
public:
    explicit BorderedButton(const QString &title, QWidget *parent = nullptr);

    void setBorderColor(const QColor &color);
    QColor borderColor() const { return m_border; }
    void setCornerRadius(qreal radius);
    void setBorderWidth(qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border = QColor(255, 190, 0);
    qreal m_radius = 10;
    qreal m_width = 1.5;
};
