#pragma once

#include "cardscell.h"

#include "platform/ui/viewcontroller.h"

#include <QList>

#include <memory>

class KvBtn;
class QLabel;
class RefreshHeader;
class TableView;

// The logged-in user's ID cards and driving licences as the server keeps them. Opening the
// screen reads them; a pull reads them again. "添 加" adds one, a tap opens its details, a
// long press deletes it after a confirmation, and an ID card's button asks for real-name
// certification of the account.
class MyCardViewController final : public ViewController, public cardsDelegate
{
    Q_OBJECT
public:
    explicit MyCardViewController(QObject *parent = nullptr);

    void headerRefresh();
    void addMyCard();
    void deleteCard(const std::shared_ptr<cardsModel> &card) override;
    void deleteCardNow(const std::shared_ptr<cardsModel> &card);
    void handAuthCard(const std::shared_ptr<cardsModel> &card) override;
    void openRow(int row);

    QList<std::shared_ptr<cardsModel>> cardsArray() const { return m_cardsArray; }
    TableView *tableview() const { return m_tableview; }
    KvBtn *addButton() const { return m_addButton; }
    QLabel *tipLabel() const { return m_tip; }
    RefreshHeader *refreshHeader() const { return m_refresh; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showList(const QList<cardsModel> &documents);
    void openAddForm(const QString &cardType);

    TableView *m_tableview = nullptr;
    RefreshHeader *m_refresh = nullptr;
    KvBtn *m_addButton = nullptr;
    QLabel *m_tip = nullptr;
    QList<std::shared_ptr<cardsModel>> m_cardsArray;
};
