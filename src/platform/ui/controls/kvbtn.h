#pragma once

#include <QPushButton>

// The shared action button: clear background, grey (0.6) while pressed.
class KvBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit KvBtn(QWidget *parent = nullptr);
    explicit KvBtn(const QString &title, QWidget *parent = nullptr);
    // The background now (clear, or grey while pressed).
    QColor currentBackground() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
