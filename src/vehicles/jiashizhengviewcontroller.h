#pragma once

#include "platform/ui/viewcontroller.h"

class BorderedButton;
class TapLabel;
class TextField;

// The driving-licence query: the licence number (the holder's ID number) and the file number.
// "查    询" opens the licence's details; "添加到我的证件" keeps the licence among the
// logged-in user's documents on the server.
class JiashizhengViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit JiashizhengViewController(QObject *parent = nullptr);

    void selectInformation();
    void addMyZheng();

    TextField *Account() const { return m_account; }
    TextField *CLSBDH() const { return m_fileNumber; }
    BorderedButton *queryButton() const { return m_query; }
    BorderedButton *addButton() const { return m_add; }
    TapLabel *hintLink() const { return m_hint; }

protected:
    void viewDidLoad() override;

private:
    void initView();
    void textFiledEditChanged(TextField *field);

    TextField *m_account = nullptr;
    TextField *m_fileNumber = nullptr;
    BorderedButton *m_query = nullptr;
    BorderedButton *m_add = nullptr;
    TapLabel *m_hint = nullptr;
};
