#include "browserpage.h"

#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"

#include <QUrl>

namespace BrowserPage {

QString noBrowserMessage(const QUrl &url)
{
    return QStringLiteral("无法打开网页，请在浏览器中打开：\n") + url.toString();
}

bool open(const QUrl &url, const QString &title, QWidget *host)
{
    // Application::openUrl logs why it could not, without the address's query.
    if (Application::shared().openUrl(url))
        return true;
    AlertView::show(title, noBrowserMessage(url), QStringLiteral("确定"), {}, {}, host);
    return false;
}

} // namespace BrowserPage
