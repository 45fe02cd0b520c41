#include "homeautologin.h"

#include "homepushtags.h"
#include "newslog.h"

#include "core/coreapi.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/storedlogin.h"
#include "platform/system/environment.h"

HomeAutoLogin &HomeAutoLogin::shared()
{
    return Environment::current().kit<HomeAutoLogin>();
}

bool HomeAutoLogin::start()
{
    if (m_running) {
        qCInfo(lcNews) << "automatic login on its way: not sent again";
        return false;
    }
    const QString mobile = StoredLogin::userName();
    const QString digest = StoredLogin::digest();
    if (ShareModel::shareInstance()->Online() || mobile.isEmpty() || digest.isEmpty())
        return false;
    // Marked before the send: an answer that comes within it clears the mark for good.
    m_running = true;
    // The kit is the call's context: the reply comes whichever screens have gone meanwhile.
    const bool sent = CoreApi::login(
        this,
        mobile,
        digest,
        [this, mobile, digest](const CoreApi::LoginUser &user) {
            m_running = false;
            answered(mobile, digest, user.attributes, user.muserid);
        },
        [this](const ServiceResult &result) {
            m_running = false;
            qCInfo(lcNews) << "automatic login refused or failed" << result.errCode;
        },
        {.quiet = true});
    if (!sent)
        m_running = false;
    return sent;
}

void HomeAutoLogin::answered(const QString &mobile,
                             const QString &digest,
                             const QJsonObject &attributes,
                             const QString &muserid)
{
    ShareModel *session = ShareModel::shareInstance();
    // A login by hand, or a logout, since the call went out wins over it.
    if (session->Online() || StoredLogin::userName() != mobile || StoredLogin::digest() != digest) {
        qCInfo(lcNews) << "automatic login overtaken: reply dropped";
        return;
    }
    if (muserid.isEmpty()) {
        qCWarning(lcNews) << "automatic login reply without a user id";
        return;
    }
    // The session's password digest stays as it was: later calls sign with it.
    session->setOnline(true);
    session->initWithAttributes(attributes);
    HomePushTags::registerCity(session->city());
}
