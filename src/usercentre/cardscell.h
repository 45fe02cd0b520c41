#pragma once

#include "cardsmodel.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/table/tableviewcell.h"

#include <memory>

class KvBtn;
class LongPressGestureRecognizer;

// Handles what the user does to a document's row.
class cardsDelegate
{
public:
    virtual ~cardsDelegate() = default;
    // The row was pressed for 1.0 s.
    virtual void deleteCard(const std::shared_ptr<cardsModel> &card) = 0;
    // The row's "申请实名认证" was tapped.
    virtual void handAuthCard(const std::shared_ptr<cardsModel> &card) = 0;
};

// A document of the list: its type and number, and at the right a button with the
// certification state (ID cards) or "查询" (licences). Only the request for certification
// takes taps; elsewhere a tap selects the row.
class cardsCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int LongPressMs = 1000;

    explicit cardsCell(const QString &reuseIdentifier);

    // Fills the row for the account's certification status.
    void setData(const std::shared_ptr<cardsModel> &card, const QString &authStatus);
    std::shared_ptr<cardsModel> data() const { return m_data; }
    void setDelegete(cardsDelegate *delegate) { m_delegete = delegate; }

    TruncatingLabel *titleLab() const { return m_titleLab; }
    KvBtn *detailLab() const { return m_detailLab; }

protected:
    void layoutSubviews() override;

private:
    void loadView();
    void handleLongPress();
    void shiming();
    void fitTitle();

    TruncatingLabel *m_titleLab = nullptr;
    KvBtn *m_detailLab = nullptr;
    std::shared_ptr<cardsModel> m_data;
    cardsDelegate *m_delegete = nullptr;
    LongPressGestureRecognizer *m_longPress = nullptr;
};
