/*
 * Builds the About screen: a centred title and, below it, an attributed label holding the product
 * description with the app version and the site address. The label is made on first request and
 * reused after that; viewDidLoad gives it the screen as parent and places it. Taps on what the
 * label detects come back through itemTapped, which opens links in a BrowserPage and only logs the
 * other kinds.
 */
#include "aboutviewcontroller.h"

#include "accountlog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/startup.h"
#include "platform/system/environment.h"
#include "shell/browserpage.h"

#include <QLabel>
#include <QUrl>

namespace {
// Used whenever the configured site address is not a usable http URL.
const QString FallbackWebsite = QStringLiteral("http://www.lanhe-gat.example/zor/");
} // namespace

AboutViewController::AboutViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("AboutView"));
}

// Accepts only an http URL that has a host: an https address, a bare host or an empty setting all
// give the fallback. A kept address gets a trailing slash, so one ending in /zor becomes /zor/.
QString AboutViewController::websiteAddress()
{
    QString address = Environment::current().config().string(ConfigKey::shareWebsite);
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != QStringLiteral("http") || url.host().isEmpty())
        return FallbackWebsite;
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

QString AboutViewController::productText(const QString &version, const QString &website)
{
    const QString name = QStringLiteral("\"澜禾众安行\"");
    // The lines are joined with newlines; the three leading spaces indent the first paragraph.
    const QStringList lines = {
        QStringLiteral("   ") + name
            + QStringLiteral("是澜禾公安面向全省公众推出的便民服务，所有业务数据均来源于公安部门的官方"
                             "数据资源。")
            + name
            + QStringLiteral("以警民业务掌上办为宗旨，让您的体验更主动，更便捷的便民服务！现一期功能已"
                             "进入试运行阶段，其中包括了公安机关对外实时警情通告，省内警情导读，公安业"
                             "务指南，全省高速路况，机动车违法查询，驾驶员详情查询等。"),
        name + QStringLiteral("热门业务包括:"),
        QStringLiteral("(1)机动车违法查询、推送提醒；"),
        QStringLiteral("(2)驾驶员详情查询；"),
        QStringLiteral("(3)公安业务指南。"),
        QStringLiteral("版本: v") + version,
        QStringLiteral("官网: ") + website,
    };
    return lines.join(QLatin1Char('\n'));
}

AttributedLabel *AboutViewController::emojiLabel()
{
    if (m_emojiLabel)
        return m_emojiLabel;
    m_emojiLabel = new AttributedLabel;
    QFont font = m_emojiLabel->font();
    font.setPixelSize(14);
    m_emojiLabel->setFont(font);
    qCDebug(lcAccount) << "about text line height" << m_emojiLabel->lineHeight();
    m_emojiLabel->setDetectsMentionsAndTopics(true);
    m_emojiLabel->setText(productText(NSHelper::appVersion(), websiteAddress()));
    m_emojiLabel->setOnItemTapped([this](AttributedLabel::LinkKind kind, const QString &text) {
        itemTapped(kind, text);
    });
    return m_emojiLabel;
}

void AboutViewController::viewDidLoad()
{
    setTitle(QStringLiteral("关于"));
    AnalyticsService::event(QStringLiteral("about"));
    QWidget *root = view();
    const int w = root->width();
    m_titleLabel = new QLabel(QStringLiteral("澜禾众安行"), root);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setGeometry(20, 20, w - 40, 40);
    AttributedLabel *label = emojiLabel();
    label->setParent(root);
    // Placed 10 pixels under the title: the title spans y 20 to 59, since bottom() is 59, so +1+10
    // gives 70. Both labels keep 20 pixels on each side.
    label->setGeometry(20, m_titleLabel->geometry().bottom() + 1 + 10, w - 40, 290);
    label->show();
}

void AboutViewController::itemTapped(AttributedLabel::LinkKind kind, const QString &text)
{
    using Kind = AttributedLabel::LinkKind;
    switch (kind) {
    case Kind::Url: {
        qCInfo(lcAccount) << "点击了链接" << text;
        QUrl url(text);
        if (url.scheme().isEmpty())
            url = QUrl(QStringLiteral("http://") + text);
        // Where no browser starts, the page says where to go instead of doing nothing.
        BrowserPage::open(url, QStringLiteral("澜禾众安行"), view());
        break;
    }
    case Kind::PhoneNumber:
        qCInfo(lcAccount) << "点击了电话";
        break;
    case Kind::Email:
        qCInfo(lcAccount) << "点击了邮箱";
        break;
    case Kind::At:
        qCInfo(lcAccount) << "点击了用户" << text;
        break;
    case Kind::Poundsign:
        qCInfo(lcAccount) << "点击了话题" << text;
        break;
    case Kind::Unknown:
        qCInfo(lcAccount) << "点击了不知道啥" << text;
        break;
    }
}
