#pragma once

#include "platform/ui/viewcontroller.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Reads the paragraphs of a page. Nothing opens this screen yet; its operations stand ready.
class SearchGJJViewController : public ViewController
{
    Q_OBJECT
public:
    // The most of a page that is read; a longer page is refused.
    static constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;

    explicit SearchGJJViewController(QObject *parent = nullptr);

    void searchGJJ();

    // A GB 18030 page as UTF-8, its charset declaration rewritten to match; none when the data
    // does not decode.
    static std::optional<QByteArray> toUTF8(const QByteArray &data);
    // The texts of the page's paragraphs, in document order, empty ones skipped: the page from
    // its first "<p>" up to its first <div class="clear"></div> (to its end when that is
    // missing), read by the HTML parser, which recovers from markup that is not well-formed.
    // A page without "<p>" has none.
    static QStringList paragraphs(const QString &page);
    // Fetches the http(s) page at `url` as UTF-8 text and hands its paragraphs to `done`,
    // later, on the main thread; an empty list when the page cannot be fetched. `done` runs
    // only while `context` exists.
    static void AnalyticalCont(const QUrl &url,
                               const QObject *context,
                               std::function<void(const QStringList &paragraphs)> done);

protected:
    void viewDidLoad() override;
};
