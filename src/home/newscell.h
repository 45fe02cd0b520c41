#pragma once

#include "newsrecords.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/table/tableviewcell.h"

class ImageView;

// A row of a news list: the item's picture, then its title, unit and time on three lines.
class NewsCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NewsCell(const QString &reuseIdentifier = {});

    void setData(const newsModel &news);

    ImageView *imageview() const { return m_imageview; }
    BoundedTextLabel *storeName() const { return m_storeName; }
    TruncatingLabel *address() const { return m_address; }
    TruncatingLabel *apart() const { return m_apart; }

protected:
    void layoutSubviews() override;

private:
    void loadView();

    ImageView *m_imageview = nullptr;
    BoundedTextLabel *m_storeName = nullptr;
    TruncatingLabel *m_address = nullptr;
    TruncatingLabel *m_apart = nullptr;
};
