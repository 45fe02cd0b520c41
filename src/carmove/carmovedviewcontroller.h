#pragma once

#include "carmovedmodel.h"

#include "platform/ui/viewcontroller.h"

#include <QList>

class TableView;

// The move-my-car requests the user has sent (CarMoveApi::listMoves), asked for
// once when the screen opens; a tap on a row only takes the selection away.
class CarMovedViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit CarMovedViewController(QObject *parent = nullptr);

    QList<CarMovedModel> movedCarLog() const { return m_movedCarLog; }
    TableView *tableView() const { return m_table; }

    void headerRefresh();

protected:
    void viewDidLoad() override;

private:
    QList<CarMovedModel> m_movedCarLog;
    TableView *m_table = nullptr;
};
