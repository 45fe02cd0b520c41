#pragma once

class QString;
class QUrl;
class QWidget;

// A web page the user asked for, opened in the system browser. Where no browser can be
// started, an alert over `host` titled `title` gives the address, so the user can still go
// there: "无法打开网页，请在浏览器中打开：" and the address, with "确定".
namespace BrowserPage {

void open(const QUrl &url, const QString &title, QWidget *host);

} // namespace BrowserPage
