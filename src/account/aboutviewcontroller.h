#pragma once

#include "attributedlabel.h"

#include "platform/ui/viewcontroller.h"

class QLabel;

// The about page: the product's name, its description with the version, and the web-site
// address, which opens in the browser when tapped.
class AboutViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit AboutViewController(QObject *parent = nullptr);

    AttributedLabel *emojiLabel();
    QLabel *titleLabel() const { return m_titleLabel; }

    // The product's web-site address (ends with a slash).
    static QString websiteAddress();
    // The description with the version put in.
    static QString productText(const QString &version, const QString &website);

    void itemTapped(AttributedLabel::LinkKind kind, const QString &text);

protected:
    void viewDidLoad() override;

private:
    AttributedLabel *m_emojiLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
};
