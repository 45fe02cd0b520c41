#pragma once

#include "newsrecords.h"

#include "platform/ui/table/tableviewcell.h"

class ImageView;
class QLabel;

// A row of a news list: the item's picture, then its title, unit and time on three lines.
class NewsCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NewsCell(const QString &reuseIdentifier = {});

    void setData(const newsModel &news);

    ImageView *imageview() const { return m_imageview; }
    QLabel *storeName() const { return m_storeName; }
    QLabel *address() const { return m_address; }
    QLabel *apart() const { return m_apart; }

protected:
    void layoutSubviews() override;

private:
    void loadView();
    void fitTimeLine();

    ImageView *m_imageview = nullptr;
    QLabel *m_storeName = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_apart = nullptr;
};
