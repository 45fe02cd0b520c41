#include "homeautologin.h"

#include "newslog.h"

#include "core/coreapi.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/storedlogin.h"

#include <QPointer>

bool HomeAutoLogin::start()
{
    const QString mobile = StoredLogin::userName();
    const QString digest = StoredLogin::digest();
    if (ShareModel::shareInstance()->Online() || mobile.isEmpty() || digest.isEmpty())
        return false;
    QPointer<HomeAutoLogin> self(this);
    CoreApi::login(
        this,
        mobile,
        digest,
        [self, mobile, digest](const CoreApi::LoginUser &user) {
            if (!self)
                return;
            ShareModel *session = ShareModel::shareInstance();
            // A login by hand, or a logout, since the call went out wins over it.
            if (session->Online() || StoredLogin::userName() != mobile
                || StoredLogin::digest() != digest) {
                qCInfo(lcNews) << "automatic login overtaken: reply dropped";
                return;
            }
            if (user.muserid.isEmpty()) {
                qCWarning(lcNews) << "automatic login reply without a user id";
                return;
            }
            // The session's password digest stays as it was: later calls sign with it.
            session->setOnline(true);
            session->initWithAttributes(user.attributes);
            Q_EMIT self->loggedIn();
        },
        [](const ServiceResult &result) {
            qCInfo(lcNews) << "automatic login refused or failed" << result.errCode;
        },
        {.quiet = true});
    return true;
}
