#pragma once

#include "newsrecords.h"

#include "platform/ui/viewcontroller.h"

class WebView;

// The page of one rolling notice, built on the device from the record's fields.
class RollingDetailsViewController : public ViewController
{
    Q_OBJECT
public:
    explicit RollingDetailsViewController(QObject *parent = nullptr);

    // Keeps the record and builds the page at once (the title is its publishing department).
    void setModel(const newsModel &news);
    const newsModel &model() const { return m_model; }
    WebView *webView() const { return m_webView; }

    // The notice as one HTML fragment: its plain fields escaped, its body as markup.
    static QString html(const newsModel &news);

protected:
    void viewDidLoad() override;

private:
    void showModel();

    newsModel m_model;
    bool m_hasModel = false;
    WebView *m_webView = nullptr;
};
