#pragma once

#include "core/db/referencerecords.h"
#include "platform/ui/viewcontroller.h"

#include <QList>

#include <optional>

class BorderedButton;
class DeptPickList;
class ImageView;
class PickerView;
class QLabel;
class TapLabel;
class TextField;

// The first step of booking a household-registration appointment: a city bureau, one of its
// police stations and, where the station has units, one of those, picked level by level from
// the service; "查  询" opens the items that the organisation picked last offers. The link
// "户政预约办理指南" explains what can be booked and how.
class HuzhengViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit HuzhengViewController(QObject *parent = nullptr);

    static QString helpText();

    QList<GAModel> Items1() const;
    QList<GAModel> Items2() const;
    QList<GAModel> Items3() const;
    // The id of the organisation picked last, on any level; none before the first pick.
    std::optional<QString> BJPCS() const;

    TextField *textFieldGAJ() const;
    TextField *textFieldPCS() const;
    TextField *textFidld3() const;
    PickerView *picker() const;
    PickerView *picker0() const;
    PickerView *picker3() const;
    DeptPickList *pickList() const { return m_pickList; }
    BorderedButton *queryButton() const { return m_queryButton; }
    TapLabel *guideLink() const { return m_guideLink; }
    QLabel *hintLabel() const { return m_hint; }

    // "查  询": the items of the organisation picked last (whether or not one was picked).
    void selectInformation();
    // A tap on the guide link: the help alert.
    void handleSingleFingerEvent();
    // "下一项" above the first picker: on to the second field.
    void ShowNext();
    // The arrow buttons: the first field's picker; the second field's picker (from the second
    // and the third field alike).
    void getGAJFirstResponder();
    void getPCSFirstResponder();

    // The stationed units of an organisation, from the reference database; none for an
    // organisation without an id.
    static QList<GAModel> search(const GAModel &parent);
    // The province's city bureaus from the reference database, after the first level's rows.
    void searchCarType();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitTitle();
    void initView();
    void layoutViews();

    DeptPickList *m_pickList = nullptr;
    ImageView *m_background = nullptr;
    BorderedButton *m_queryButton = nullptr;
    TapLabel *m_guideLink = nullptr;
    QLabel *m_hint = nullptr;
};
