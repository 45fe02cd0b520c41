#include "browserpage.h"

#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"

#include <QString>
#include <QUrl>

namespace BrowserPage {

void open(const QUrl &url, const QString &title, QWidget *host)
{
    // Application::openUrl logs why it could not, without the address's query.
    if (Application::shared().openUrl(url))
        return;
    AlertView::show(title,
                    QStringLiteral("无法打开网页，请在浏览器中打开：\n") + url.toString(),
                    QStringLiteral("确定"),
                    {},
                    {},
                    host);
}

} // namespace BrowserPage
