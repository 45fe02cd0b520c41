#pragma once

#include "shell/base2viewcontroller.h"

#include <QStringList>

class KvBtn;
class TableViewWithBlock;
class TextField;
class TextView;

// The feedback form: a kind picked from a drop-down list, the feedback text and a contact,
// sent with AccountApi::sendFeedback. No login is needed.
class ZORFeedbackViewController final : public Base2ViewController
{
    Q_OBJECT
public:
    static constexpr int ListOpenHeight = 200;
    static constexpr int ListAnimationMs = 300;
    // The feedback travels in the query of a GET: a few hundred characters keep the address
    // within what servers take.
    static constexpr int MaxContentLength = 500;

    explicit ZORFeedbackViewController(QObject *parent = nullptr);

    // The kinds in list order; the `type` sent for row r is r + 1.
    static QStringList feedbackKinds();

    void dorpDownBtnClick();
    void Submit();

    TextField *textfield() const { return m_textfield; }
    KvBtn *dorpDownBtn() const { return m_dorpDownBtn; }
    TableViewWithBlock *tb() const { return m_tb; }
    bool isOpened() const { return m_isOpened; }
    QString index() const { return m_index; }
    TextView *tfContent() const { return m_tfContent; }
    TextField *tfEmail() const { return m_tfEmail; }
    KvBtn *submitButton() const { return m_submit; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutForm();
    void initList();

    TextField *m_textfield = nullptr;
    KvBtn *m_dorpDownBtn = nullptr;
    TableViewWithBlock *m_tb = nullptr;
    bool m_isOpened = false;
    QString m_index = QStringLiteral("1");
    TextView *m_tfContent = nullptr;
    TextField *m_tfEmail = nullptr;
    KvBtn *m_submit = nullptr;
};
