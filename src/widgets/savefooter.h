#pragma once

#include <QWidget>

class FilledKvBtn;
class QLabel;

// The footer under a progress result that offers to keep it among the user's business: the
// hint in the 14-point font and, at the bottom, the amber button "保存" 10 from either side
// and 40 high. 160 high.
class SaveFooter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 160;

    explicit SaveFooter(QWidget *parent = nullptr);

    static QString hintText();
    QLabel *hint() const { return m_hint; }
    FilledKvBtn *saveButton() const { return m_save; }

Q_SIGNALS:
    void saveClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_hint = nullptr;
    FilledKvBtn *m_save = nullptr;
};
