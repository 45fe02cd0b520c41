#include "picturetesting.h"
#include "testmain.h"
#include "usercentretesting.h"
#include "windowinput.h"

#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "usercentre/usercentreapi.h"

#include "account/changepwdviewcontroller.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/table/tableview.h"
#include "shell/zorcell.h"
#include "vehicles/mycarviewcontroller.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>

namespace {
const QString Upload = QStringLiteral("user_uploadImg");
} // namespace

// The user centre: its header, its rows, and the avatar change up to the service.
class TestUserCentre : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void headerShowsTheSession_data();
    void headerShowsTheSession();
    void rowsOpenTheirScreens_data();
    void rowsOpenTheirScreens();
    void networkRowsNeedTheNetwork();
    void avatarFromTheCamera();
    void avatarChoicesThatEndEarly();
    void avatarSheetTakesTheClicksOfItsGoing_data();
    void avatarSheetTakesTheClicksOfItsGoing();
    void avatarFromAnyCameraPhoto();
    void avatarUploadFailures();
    void failedAvatarGivesWayToTheKeptOne();
    void serviceChecksTheAvatar_data();
    void serviceChecksTheAvatar();

private:
    MyZORViewController *open();
    ImageCropViewController *cropperShown() const;
    // Opens the picker through the sheet's first button; a queued answer comes at once.
    void openPicker();
    // Picks `image` from the first source of the sheet and confirms the crop.
    void pickAndCrop(const QImage &image);
    // Picks `image` and leaves the cropper with "取消".
    void cancelCrop(const QImage &image);

    std::unique_ptr<CentreWorld> w;
    MyZORViewController *m_centre = nullptr;
};

void TestUserCentre::init()
{
    w = std::make_unique<CentreWorld>();
    w->logInAs(QStringLiteral("10002"), QStringLiteral("Hehe_2026"));
}

void TestUserCentre::cleanup()
{
    m_centre = nullptr;
    w.reset();
}

MyZORViewController *TestUserCentre::open()
{
    m_centre = w->push(new MyZORViewController);
    return m_centre;
}

ImageCropViewController *TestUserCentre::cropperShown() const
{
    return qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
}

void TestUserCentre::openPicker()
{
    m_centre->changeHeader();
    w->settle(0);
    CentreWorld::sheet()->clickButton(0);
    w->settle();
}

void TestUserCentre::pickAndCrop(const QImage &image)
{
    w->picker->queueImage(image);
    openPicker();
    QVERIFY(cropperShown());
    cropperShown()->confirm();
    w->env->advance(0);
}

void TestUserCentre::cancelCrop(const QImage &image)
{
    w->picker->queueImage(image);
    openPicker();
    QVERIFY(cropperShown());
    cropperShown()->cancel();
    w->settle();
    QVERIFY(!cropperShown());
}

void TestUserCentre::headerShowsTheSession_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("certified") << "1"
                               << " 身份证号:310104199007120035";
    QTest::newRow("being certified") << "5"
                                     << " 身份证号: (申请认证中)";
    QTest::newRow("failed") << "2"
                            << "实名认证失败";
    QTest::newRow("none") << ""
                          << "暂无信息";
}

void TestUserCentre::headerShowsTheSession()
{
    QFETCH(QString, status);
    QFETCH(QString, line);
    w->session()->setAuth_status(status);
    open();
    QCOMPARE(m_centre->title(), QStringLiteral("我的众安行"));
    QVERIFY(m_centre->isGestureProtected());
    QVERIFY(w->analytics->events().contains(QStringLiteral("mine_zor")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("MyZORView")));
    QCOMPARE(m_centre->userName()->text(), QStringLiteral("周禾"));
    QCOMPARE(m_centre->mobile()->text(), QStringLiteral("13900000002"));
    QCOMPARE(m_centre->textfield()->text(), line);
    // No avatar yet: the placeholder, a circle as half its side rounds it.
    QVERIFY(!m_centre->userImage()->image().isNull());
    QCOMPARE(m_centre->userImage()->cornerRadius(), m_centre->userImage()->width() / 2.0);
    QVERIFY(m_centre->userImage()->mask().isEmpty());
    QCOMPARE(m_centre->tableview()->numberOfRows(0), 8);
    if (status == QLatin1String("1"))
        saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-centre"));

    // Filled again each time it comes into view.
    w->session()->setAuth_status(QStringLiteral("5"));
    w->session()->setUsername(QStringLiteral("周小禾"));
    w->push(new ViewController);
    w->nav->popViewController(false);
    w->settle();
    QCOMPARE(m_centre->textfield()->text(), QStringLiteral(" 身份证号: (申请认证中)"));
    QCOMPARE(m_centre->userName()->text(), QStringLiteral("周小禾"));
}

void TestUserCentre::rowsOpenTheirScreens_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("screen");
    QTest::newRow("vehicles") << 0 << "我的车辆" << QByteArray("MyCarViewController");
    QTest::newRow("documents") << 1 << "我的证件" << QByteArray("MyCardViewController");
    QTest::newRow("business") << 2 << "我的业务" << QByteArray("WoYwViewController");
    QTest::newRow("appointments") << 3 << "我的预约" << QByteArray("MyYuYueViewController");
    QTest::newRow("messages") << 4 << "消息中心" << QByteArray("NotificationCenterViewController");
    QTest::newRow("password") << 5 << "修改密码" << QByteArray("ChangePWDViewController");
    QTest::newRow("mobile") << 7 << "修改电话" << QByteArray("ZORPhoneViewController");
}

void TestUserCentre::rowsOpenTheirScreens()
{
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(QByteArray, screen);
    // A screen that is not registered yet opens nothing.
    if (row == 2) {
        ScreenRegistry::unregisterScreen(QString::fromLatin1(screen));
        open();
        m_centre->tableview()->tapRow({0, row});
        w->settle();
        QCOMPARE(w->nav->topViewController(), m_centre);
        w->nav->popToRootViewController(false);
        w->settle();
    }
    CentreWorld::registerStandIns();
    open();
    // The cell at each row says that row's title, also once cells are reused.
    TableView *table = m_centre->tableview();
    table->scrollToRow({0, 7}, TableView::ScrollPosition::Bottom, false);
    w->settle(0);
    table->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
    w->settle(0);
    QCOMPARE(static_cast<ZORcell *>(table->cellForRow({0, row}))->title(), title);
    table->tapRow({0, row});
    w->settle();
    ViewController *top = w->nav->topViewController();
    QCOMPARE(QByteArray(top->metaObject()->className() == QByteArray("ViewController")
                            ? top->objectName().toUtf8()
                            : top->metaObject()->className()),
             screen);
    if (auto *cars = qobject_cast<MyCarViewController *>(top))
        QCOMPARE(cars->Myzor(), QStringLiteral("MyZOR"));
    if (row == 1 || row == 5)
        QCOMPARE(top->title(), title);
    // Screens above the centre show a back button without text.
    QVERIFY(m_centre->navigationItem()->backBarButtonItem());
    QCOMPARE(m_centre->navigationItem()->backBarButtonItem()->title(), QString());
}

void TestUserCentre::networkRowsNeedTheNetwork()
{
    open();
    w->session()->setNetWorking(false);
    for (int row : {5, 6, 7}) {
        m_centre->tableview()->tapRow({0, row});
        QVERIFY(CentreWorld::toastShown(ServiceCall::noNetworkText()));
        w->settle();
        QCOMPARE(w->nav->topViewController(), m_centre);
        QVERIFY(!CentreWorld::sheet());
    }
    // The avatar itself checks nothing before the sheet.
    QTest::mouseClick(m_centre->userImage(), Qt::LeftButton);
    w->settle(0);
    QVERIFY(CentreWorld::sheet());
}

void TestUserCentre::avatarFromTheCamera()
{
    w->picker->cameraAvailable = true;
    open();
    w->server().hold(Upload);
    m_centre->tableview()->tapRow({0, 6});
    w->settle(0);
    ActionSheet *sheet = CentreWorld::sheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->buttonTitles(),
             QStringList(
                 {QStringLiteral("从相册选择"), QStringLiteral("拍照"), QStringLiteral("取消")}));
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-avatar-sheet"));
    sheet->clickButton(1);
    w->settle(0);
    ImagePicker *picker = w->picker->lastPicker();
    QVERIFY(picker);
    QCOMPARE(picker->sourceType(), ImagePicker::SourceType::Camera);
    QVERIFY(picker->allowsEditing());
    // Taken with the phone on its side: 1000 wide, 2000 high once upright.
    picker->finishPicking(CentreWorld::quarters(2000, 1000), ImageOrientation::Right);
    w->settle();
    ImageCropViewController *cropper = cropperShown();
    QVERIFY(cropper);
    QCOMPARE(cropper->originalImage().size(), QSize(1000, 2000));
    QCOMPARE(cropper->cropFrame(), QRectF(0, 100, 320, 320));
    QCOMPARE(cropper->limitScaleRatio(), 3.0);
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-avatar-cropper"));
    cropper->confirm();
    w->settle();
    QVERIFY(w->analytics->events().contains(QStringLiteral("change_acatar")));
    QVERIFY(!cropperShown());

    // The multipart request as the client sent it.
    QCOMPARE(w->env->sentCount(Upload), 1);
    const SentRequest sent = w->env->lastSent(Upload);
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.info, QJsonObject({{QStringLiteral("userId"), QStringLiteral("10002")}}));
    QCOMPARE(sent.files.size(), 1);
    // Shown at once, before the reply.
    QCOMPARE(m_centre->userImage()->image().size(), QSize(1000, 1000));
    QTRY_COMPARE(w->server().heldCount(Upload), 1);
    w->server().release(Upload);
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("头像上传成功")));

    // What the service took: one part "upload", "header.png", "image/png", JPEG data
    // shrunk to the screen's width less 40.
    const CallRequest received = w->server().lastRequest(Upload);
    QVERIFY(received.authOk);
    QCOMPARE(received.files.size(), 1);
    const UploadedFile &file = received.files.first();
    QCOMPARE(file.field, QStringLiteral("upload"));
    QCOMPARE(file.fileName, QStringLiteral("header.png"));
    QCOMPARE(file.contentType, QByteArray("image/png"));
    QVERIFY(file.data.startsWith("\xFF\xD8\xFF"));
    QCOMPARE(QImage::fromData(file.data).size(), QSize(280, 280));

    // The session takes the address, which serves the picture back.
    const QUrl url(w->session()->img());
    QVERIFY(url.path().startsWith(QStringLiteral("/zor/files/")));
    QCOMPARE(w->server().fixtures().accountById(QStringLiteral("10002"))->img, url.toString());
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->readAll(), file.data);
    delete reply;
}

void TestUserCentre::avatarChoicesThatEndEarly()
{
    open();
    const QPixmap before = m_centre->userImage()->image();
    // No camera: the album, or "取消".
    m_centre->changeHeader();
    w->settle(0);
    QCOMPARE(CentreWorld::sheet()->buttonTitles(),
             QStringList({QStringLiteral("从相册选择"), QStringLiteral("取消")}));
    CentreWorld::sheet()->clickButton(1);
    w->settle();
    QVERIFY(w->picker->presentedPickers().isEmpty());

    // The picker closed without a picture.
    openPicker();
    QVERIFY(w->picker->lastPicker());
    QCOMPARE(w->picker->lastPicker()->sourceType(), ImagePicker::SourceType::SavedPhotosAlbum);
    w->picker->lastPicker()->cancel();
    w->settle();
    QVERIFY(!cropperShown());

    // The cropper left with "取消".
    cancelCrop(CentreWorld::quarters(400, 400));
    QCOMPARE(w->env->sentCount(Upload), 0);
    QCOMPARE(m_centre->userImage()->image().cacheKey(), before.cacheKey());
}

void TestUserCentre::avatarSheetTakesTheClicksOfItsGoing_data()
{
    // The ms before each click on the sheet's "取消", from the moment it shows.
    QTest::addColumn<QList<int>>("waits");
    // Whether the first click comes as the sheet comes in, and is refused.
    QTest::addColumn<bool>("early");
    QTest::newRow("a click as it comes in, the next once in") << QList<int>{300, 200} << true;
    QTest::newRow("a double click 70 ms apart") << QList<int>{700, 70} << false;
    QTest::newRow("a double click 200 ms apart") << QList<int>{700, 200} << false;
}

// The avatar sheet's "取消" lies over the row "修改密码". A click as the sheet comes in is
// refused; the user's next click answers it, and nothing beneath opens. A click there a while
// after the sheet has gone opens the row.
void TestUserCentre::avatarSheetTakesTheClicksOfItsGoing()
{
    QFETCH(QList<int>, waits);
    QFETCH(bool, early);
    open();
    w->settle();
    QWidget *window = Application::shared().window();
    WindowInput::TimedMouse user(window->windowHandle(),
                                 [this] { return w->env->clock().now().toMSecsSinceEpoch(); });
    QWidget *avatar = m_centre->userImage();
    user.click(avatar->mapTo(window, avatar->rect().center()));
    w->settle(0);
    QPointer<ActionSheet> sheet = CentreWorld::sheet();
    QVERIFY(sheet);
    QPushButton *cancel = sheet->findChildren<QPushButton *>().constLast();
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    const QPoint at = cancel->mapTo(window, cancel->rect().center());
    QWidget *row = m_centre->tableview()->cellForRow({0, 5});
    QVERIFY(row);
    QCOMPARE(static_cast<ZORcell *>(row)->title(), QStringLiteral("修改密码"));
    QVERIFY(QRect(row->mapTo(window, QPoint(0, 0)), row->size()).contains(at));

    w->env->advance(waits.at(0));
    user.click(at);
    QCOMPARE(CentreWorld::sheet() == sheet, early);
    w->env->advance(waits.at(1));
    user.click(at);
    QVERIFY(!CentreWorld::sheet());
    w->settle(0);
    QVERIFY(w->picker->presentedPickers().isEmpty());
    QCOMPARE(w->nav->topViewController(), m_centre);

    w->settle(700);
    user.click(at);
    w->settle();
    QCOMPARE(w->nav->topViewController()->title(), QStringLiteral("修改密码"));
}

void TestUserCentre::avatarFromAnyCameraPhoto()
{
    open();
    const QPixmap before = m_centre->userImage()->image();
    const auto pickFile = [this](const QString &file) {
        w->picker->queueFile(file);
        openPicker();
    };
    // What cannot be read is said so, and changes nothing.
    for (const auto &[what, file] : PickedFiles::unusable(w->env->root())) {
        w->clearToastLog();
        pickFile(file);
        QVERIFY2(!cropperShown(), qPrintable(what));
        QCOMPARE(w->toastLog(), QStringList{QStringLiteral("无法读取该图片")});
        QCOMPARE(w->env->sentCount(Upload), 0);
        QCOMPARE(m_centre->userImage()->image().cacheKey(), before.cacheKey());
    }

    // A 48-megapixel photo reaches the cropper, read reduced; zoomed in all the way, the
    // avatar sent is still as large as from any photo.
    pickFile(PickedFiles::cameraPhoto(w->env->root()));
    ImageCropViewController *cropper = cropperShown();
    QVERIFY(cropper);
    QCOMPARE(cropper->originalImage().size(), QSize(2000, 1500));
    cropper->zoomBy(3, cropper->cropFrame().center());
    QCOMPARE(cropper->scale(), cropper->maximumScale());
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-avatar-large"));
    cropper->confirm();
    w->settle();
    QCOMPARE(w->env->sentCount(Upload), 1);
    const QImage sent = QImage::fromData(w->env->lastSent(Upload).files.first().data);
    QCOMPARE(sent.size(), QSize(280, 280));
}

void TestUserCentre::avatarUploadFailures()
{
    open();
    struct Case
    {
        std::function<void()> arrange;
        QString toast;
    };
    const QList<Case> cases{
        {[this] { w->server().refuse(Upload, QStringLiteral("1"), QStringLiteral("上传失败")); },
         QStringLiteral("上传失败")},
        // Only "text/html" is taken from this call.
        {[this] { w->server().replyWithContentType(Upload, "application/json"); },
         ServiceCall::serverErrorText()},
        {[this] { w->server().failWithStatus(Upload, 500); }, ServiceCall::serverErrorText()},
    };
    for (const Case &c : cases) {
        w->server().clearOverrides();
        c.arrange();
        pickAndCrop(CentreWorld::quarters(300, 300));
        QTRY_VERIFY2(CentreWorld::toastShown(c.toast), qPrintable(c.toast));
        QCOMPARE(w->session()->img(), QString());
        // The cropped picture stays on screen.
        QCOMPARE(m_centre->userImage()->image().size(), QSize(300, 300));
        w->settle(3000);
    }

    // Without the network nothing is sent.
    w->session()->setNetWorking(false);
    const int sent = w->env->sentCount(Upload);
    pickAndCrop(CentreWorld::quarters(300, 300));
    // The upload starts once the cropper has gone.
    QTRY_VERIFY(CentreWorld::toastShown(ServiceCall::noNetworkText()));
    QCOMPARE(w->env->sentCount(Upload), sent);

    // A picture that cannot be written goes nowhere, nor does the file of the last avatar.
    w->session()->setNetWorking(true);
    w->settle(3000);
    const QString file = NSHelper::readDocumentsWithFileName(QStringLiteral("header.png"));
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    pickAndCrop(CentreWorld::quarters(300, 300));
    QTRY_VERIFY(CentreWorld::toastShown(QStringLiteral("头像保存失败，请稍后再试。")));
    QCOMPARE(w->env->sentCount(Upload), sent);
}

void TestUserCentre::failedAvatarGivesWayToTheKeptOne()
{
    // The avatar the service keeps: a magenta square of 64 pixels.
    QImage kept(64, 64, QImage::Format_RGB32);
    kept.fill(Qt::magenta);
    w->server().addFile(QStringLiteral("kept.png"), encodedImage(kept), "image/png");
    w->session()->setImg(
        w->server().baseUrl().resolved(QUrl(QStringLiteral("/zor/files/kept.png"))).toString());
    open();
    const auto showsKept = [this] {
        const QImage shown = m_centre->userImage()->image().toImage();
        return shown.size() == QSize(64, 64) && shown.pixelColor(32, 32) == QColor(Qt::magenta);
    };
    QTRY_VERIFY(showsKept());

    // After a refused upload the cropped picture stays, until the picker or the cropper
    // closes and the header is filled again from the address the session keeps.
    w->server().refuse(Upload, QStringLiteral("1"), QStringLiteral("上传失败"));
    const QList<std::pair<QString, std::function<void()>>> closings{
        {QStringLiteral("picker cancelled"),
         [this] {
             openPicker();
             QVERIFY(w->picker->lastPicker());
             w->picker->lastPicker()->cancel();
             w->settle();
         }},
        {QStringLiteral("cropper cancelled"),
         [this] {
             cancelCrop(CentreWorld::quarters(200, 200));
         }},
    };
    for (const auto &[name, close] : closings) {
        pickAndCrop(CentreWorld::quarters(300, 300));
        QTRY_VERIFY2(CentreWorld::toastShown(QStringLiteral("上传失败")), qPrintable(name));
        QCOMPARE(m_centre->userImage()->image().size(), QSize(300, 300));
        w->settle(3000);
        close();
        QTRY_VERIFY2(showsKept(), qPrintable(name));
    }
    QCOMPARE(w->env->sentCount(Upload), 2);
}

void TestUserCentre::serviceChecksTheAvatar_data()
{
    QTest::addColumn<QByteArray>("data"); // empty: no file at all
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("toast");
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QTest::newRow("a picture") << png << "upload"
                               << "10002"
                               << "头像上传成功";
    QTest::newRow("not a picture") << QByteArray("<html>hello</html>") << "upload"
                                   << "10002"
                                   << "头像文件不是图片";
    QTest::newRow("huge") << QByteArray("\xFF\xD8\xFF").append(QByteArray(3 * 1024 * 1024, 'x'))
                          << "upload"
                          << "10002"
                          << "头像图片过大";
    QTest::newRow("another part") << png << "file"
                                  << "10002"
                                  << "请选择头像图片";
    QTest::newRow("another user") << png << "upload"
                                  << "10001"
                                  << "请先登录";
    // Removed before it was sent: nothing goes out.
    QTest::newRow("file gone") << QByteArray() << "upload"
                               << "10002" << ServiceCall::serverErrorText();
}

void TestUserCentre::serviceChecksTheAvatar()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, part);
    QFETCH(QString, userId);
    QFETCH(QString, toast);
    open();
    const QString path = NSHelper::readDocumentsWithFileName(QStringLiteral("header.png"));
    QFile::remove(path);
    if (!data.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // The avatar's call as the area lists it, with a request the screen would not make.
    const QList<ApiCall> &calls = UserCentreApi::calls();
    const auto avatar = std::find_if(calls.begin(), calls.end(), [](const ApiCall &call) {
        return call.path.endsWith(QLatin1String("/user_uploadImg"));
    });
    QVERIFY(avatar != calls.end());
    ServiceCall::send(
        m_centre->view(),
        *avatar,
        {{{QStringLiteral("userId"), userId}}, {}, {{part, QStringLiteral("header.png")}}},
        [this](const QJsonObject &) {
            NSHelper::showAlertTitle(QStringLiteral("头像上传成功"), m_centre->view());
        });
    QTRY_VERIFY2(CentreWorld::toastShown(toast), qPrintable(toast));
    QCOMPARE(w->env->sentCount(Upload), data.isEmpty() ? 0 : 1);
}

ZOR_TEST_MAIN(TestUserCentre)
#include "tst_usercentre.moc"
