#pragma once

#include "platform/ui/viewcontroller.h"

class FilledKvBtn;
class QLabel;
class TextField;

// "出入境证件办理进度查询": an acceptance number or an ID number; the first application the
// service finds opens in its details. Other characters only warn while typing.
class CRJZJViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit CRJZJViewController(QObject *parent = nullptr);

    TextField *searchText() const { return m_searchText; }
    FilledKvBtn *queryButton() const { return m_query; }
    QLabel *helpLabel() const { return m_help; }

    void search();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void textFiledEditChanged();

    TextField *m_searchText = nullptr;
    FilledKvBtn *m_query = nullptr;
    QLabel *m_help = nullptr;
};
