#pragma once

#include "cardscell.h"

#include "platform/ui/viewcontroller.h"

#include <QJsonArray>
#include <QList>

#include <functional>
#include <memory>

class EmptyStateLabel;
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
    EmptyStateLabel *emptyLabel() const { return m_emptyLabel; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showList(const QJsonArray &cards);
    void openAddForm(const QString &cardType);
    // A call on the user's documents under `overlayText`: the server's message as a toast
    // whatever it answers, and `accepted` after an accepted one.
    void sendDocumentCall(const QString &path,
                          const QJsonObject &info,
                          const QString &overlayText,
                          std::function<void()> accepted);

    TableView *m_tableview = nullptr;
    RefreshHeader *m_refresh = nullptr;
    KvBtn *m_addButton = nullptr;
    QLabel *m_tip = nullptr;
    EmptyStateLabel *m_emptyLabel = nullptr;
    QList<std::shared_ptr<cardsModel>> m_cardsArray;
};
