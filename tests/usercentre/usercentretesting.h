#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"

#include "account/accountscreens.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "platform/kits/analytics.h"
#include "platform/kits/imagepicker.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "usercentre/usercentrescreens.h"
#include "vehicles/vehiclescreens.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>

// The call that lists the user's documents.
inline const QString kCardsCall = QStringLiteral("card_selectCards");

// The window of the user-centre tests: the bundled reference database, the user centre's,
// the vehicles' and the account screens over a plain root screen, and a photo picker that
// answers what the test queues.
class CentreWorld : public ScreenWorld
{
public:
    CentreWorld()
    {
        auto kit = std::make_unique<FakeImagePickerKit>();
        picker = kit.get();
        env->env().setKit<ImagePickerKit>(std::move(kit));
        installBundledReferenceDb();
        registerVehicleScreens();
        registerUserCentreScreens();
        registerAccountScreens();
        showRoot();
    }

    // A fixture user logged in as the login screen leaves it: the session filled from the
    // account, the login kept for the next start.
    void logInAs(const QString &userId, const QString &password)
    {
        const Account *account = server().fixtures().accountById(userId);
        QVERIFY(account);
        logIn(userId, password);
        session()->setUsername(account->username);
        session()->setMobile(account->mobile);
        session()->setIdNum(account->idNum);
        session()->setImg(account->img);
        session()->setAuth_status(account->authStatus);
        QVERIFY(StoredLogin::save(account->mobile, NSStringEx::md5(password)));
    }

    static ActionSheet *sheet()
    {
        const auto sheets = ActionSheet::visibleSheets();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }

    // The screens the other areas build, standing in under their names.
    static void registerStandIns()
    {
        registerStandIn(QStringLiteral("WoYwViewController"), QStringLiteral("我的业务"));
        registerStandIn(QStringLiteral("MyYuYueViewController"), QStringLiteral("我的预约"));
        registerStandIn(QStringLiteral("NotificationCenterViewController"),
                        QStringLiteral("消息中心"));
    }
    static void registerStandIn(const QString &className, const QString &title)
    {
        ScreenRegistry::registerFactory(className, [className, title] {
            auto *screen = new ViewController;
            screen->setObjectName(className);
            screen->setTitle(title);
            return screen;
        });
    }

    // A picture whose four quarters differ, so every turn and cut shows.
    static QImage quarters(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, width / 2, height / 2, Qt::red);
        p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
        p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
        p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
        return image;
    }

    FakeImagePickerKit *picker = nullptr;
};
