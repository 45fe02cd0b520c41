#pragma once

#include "platform/ui/viewcontroller.h"
#include "widgets/platecodes.h"

#include <QPointer>

class BorderedButton;
class PlatePickers;
class TapLabel;
class TextField;

// The motor-vehicle violation query: plate type and prefix from pickers, the plate number and
// the end of the identification number typed; the answer opens the violation list. The typed
// vehicle can be handed to the add form.
class CarViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit CarViewController(QObject *parent = nullptr);

    void selectInformation();
    void addMyCar();

    TextField *HPHM() const { return m_HPHM; }
    TextField *CLSBDH() const { return m_CLSBDH; }
    TextField *CheType() const;
    TextField *FZJG() const;
    PlatePickers *pickers() const { return m_pickers; }
    BorderedButton *queryButton() const { return m_query; }
    BorderedButton *addButton() const { return m_add; }
    TapLabel *hintLink() const { return m_hint; }
    const PlateCodes &codes() const { return m_codes; }

protected:
    void viewDidLoad() override;

private:
    void initView();
    // The plate number has its rule in PlatePickers; the identification number keeps six.
    void textFiledEditChanged();

    PlateCodes m_codes;
    PlatePickers *m_pickers = nullptr;
    TextField *m_HPHM = nullptr;
    TextField *m_CLSBDH = nullptr;
    BorderedButton *m_query = nullptr;
    BorderedButton *m_add = nullptr;
    TapLabel *m_hint = nullptr;
};
