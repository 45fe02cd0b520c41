#pragma once

#include "platform/ui/controls/kvbtn.h"

#include <QColor>

// A KvBtn whose normal background is one colour (grey while pressed), with optional rounded
// corners: the search, save and query buttons of the query screens.
class FilledKvBtn : public KvBtn
{
    Q_OBJECT
public:
    // The search and save buttons' amber (red 1.0, green 0.8, blue 0.25).
    static QColor amber() { return QColor::fromRgbF(1.0f, 0.8f, 0.25f); }
    // The query buttons' gold (red 1.0, green 190/255, blue 0).
    static QColor gold() { return QColor(255, 190, 0); }

    explicit FilledKvBtn(const QString &title,
                         const QColor &fill = amber(),
                         QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    qreal m_radius = 0;
};
