#pragma once

#include <QLabel>

// The text a list shows over itself while it has no rows ("抱歉，暂时没有..."): 320 × 30,
// centred text, kept centred on the view it lies on. One per list; show it exactly while the
// list is empty.
class EmptyStateLabel : public QLabel
{
    Q_OBJECT
public:
    EmptyStateLabel(const QString &text, QWidget *host);

    // Shows the label when `empty`, hides it otherwise.
    void setEmpty(bool empty);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recentre();
};
