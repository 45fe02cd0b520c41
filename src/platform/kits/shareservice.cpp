/*
 * Maps platform keys to shown names, holds the configured app ids and share address, tells
 * call-back addresses by their scheme, and presents an action sheet whose choice is recorded as a
 * share and reported to a completion. The sheet's titles are built from the platform list in its
 * order, so a tapped index maps straight back to the same key. Both app-id setters write one
 * shared address, so the last call sets it.
 */
#include "platform/kits/shareservice.h"

#include "platform/system/environment.h"
#include "platform/ui/viewcontroller.h"

#include <QHash>

ShareService::ShareService() = default;

std::unique_ptr<ShareService> ShareService::createDefault(Environment &environment)
{
    Q_UNUSED(environment)
    return std::make_unique<ShareService>();
}

QString ShareService::platformName(const QString &platform)
{
    // Built once on first call and shared by every later call.
    static const QHash<QString, QString> names{
        {QStringLiteral("wxsession"), QStringLiteral("微信好友")},
        {QStringLiteral("wxtimeline"), QStringLiteral("微信朋友圈")},
        {QStringLiteral("qzone"), QStringLiteral("QQ空间")},
        {QStringLiteral("sina"), QStringLiteral("新浪微博")},
        {QStringLiteral("qq"), QStringLiteral("QQ")},
        {QStringLiteral("tencent"), QStringLiteral("腾讯微博")},
        {QStringLiteral("douban"), QStringLiteral("豆瓣")},
        {QStringLiteral("sms"), QStringLiteral("短信")},
    };
    // The key is its own fallback, so an unknown key such as "email" comes back as "email".
    return names.value(platform, platform);
}

void ShareService::setWXAppId(const QString &appId, const QString &url)
{
    m_wxAppId = appId;
    // m_url is shared with setQQWithAppId; whichever setter runs last decides it.
    m_url = url;
}

void ShareService::setQQWithAppId(const QString &appId, const QString &url)
{
    m_qqAppId = appId;
    m_url = url;
}

bool ShareService::handleOpenURL(const QUrl &url)
{
    const QString scheme = url.scheme();
    // A URL without a scheme never belongs to an app.
    if (scheme.isEmpty())
        return false;
    // The whole scheme must equal the id, ignoring case; an unset id is skipped so it cannot
    // match.
    if (!m_wxAppId.isEmpty() && scheme.compare(m_wxAppId, Qt::CaseInsensitive) == 0)
        return true;
    if (!m_qqAppId.isEmpty()) {
        bool ok = false;
        // The numeric id is needed only for the hexadecimal form: "100" parses to 100 and is
        // matched as "QQ00000064". A non-numeric id leaves ok false and skips that test.
        const qulonglong id = m_qqAppId.toULongLong(&ok);
        // Prefix form, e.g. id "100" matches the scheme "tencent100" in any case.
        if (scheme.compare(QStringLiteral("tencent") + m_qqAppId, Qt::CaseInsensitive) == 0)
            return true;
        // The QQ app also calls back on "QQ" and the id in eight hexadecimal digits.
        if (ok
            && scheme.compare(QStringLiteral("QQ%1").arg(id, 8, 16, QLatin1Char('0')),
                              Qt::CaseInsensitive)
                   == 0)
            return true;
    }
    return false;
}

void ShareService::presentSnsIconSheetView(ViewController *host,
                                           const QString &appKey,
                                           const QString &shareText,
                                           const QImage &shareImage,
                                           const QStringList &platforms,
                                           const QObject *context,
                                           Completion completion)
{
    Q_UNUSED(appKey)
    QStringList titles;
    for (const QString &platform : platforms)
        titles << platformName(platform);
    // A sheet still open is closed through its own cancel button before the new one replaces it.
    if (m_sheet)
        m_sheet->clickButton(m_sheet->cancelButtonIndex());
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), titles);
    m_sheet = sheet;
    m_platforms = platforms;
    // QPointers turn null when their object is destroyed, so the callback can tell whether the
    // context or the service is still there.
    QPointer<const QObject> guard(context);
    // Tells a caller that passed no context, whose completion always runs, from one whose context
    // has since been destroyed.
    const bool hasContext = context != nullptr;
    QPointer<ShareService> self(this);
    // A host without a loaded view gives the sheet no parent widget.
    QWidget *hostView = host && host->isViewLoaded() ? host->view() : nullptr;
    sheet->show(hostView, [=](int index) {
        Response response;
        // The cancel choice, or any index outside the list, leaves the response at its default
        // Cancelled with empty data.
        if (self && index >= 0 && index < platforms.size()) {
            const QString platform = platforms.at(index);
            self->m_shares.append({platform, shareText, shareImage});
            response.responseCode = Success;
            response.data.insert(platform, shareText);
        }
        // The shown platforms are forgotten after any choice, cancel included.
        if (self)
            self->m_platforms.clear();
        if (completion && (!hasContext || guard))
            completion(response);
    });
}
