#pragma once

#include "gesturepasswordcontroller.h"

#include "platform/ui/viewcontroller.h"

#include <functional>

class BorderedButton;
class QLabel;

// The invitation shown after a login: create a gesture password, or go without one.
class CreateGesturePwdViewController final : public ViewController, public GesturePwdDelegate
{
    Q_OBJECT
public:
    explicit CreateGesturePwdViewController(QObject *parent = nullptr);

    // Called with true when a pattern was created and saved, false when the user declined.
    void setBlock(std::function<void(bool)> block) { m_block = std::move(block); }
    bool hasBlock() const { return bool(m_block); }

    void createGesturePwd();
    void cancelBtn();
    void gesturePassword() override;

    BorderedButton *createButton() const { return m_createButton; }
    BorderedButton *declineButton() const { return m_declineButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::function<void(bool)> m_block;
    BorderedButton *m_createButton = nullptr;
    BorderedButton *m_declineButton = nullptr;
};
