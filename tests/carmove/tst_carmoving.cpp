#include "carmovetesting.h"
#include "picturetesting.h"
#include "testmain.h"
#include "windowinput.h"

#include "../vehicles/pickertesting.h"
#include "carmove/carmovedviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/dynamicscrollview.h"
#include "carmove/rideservice.h"
#include "carmove/selectmapviewcontroller.h"
#include "core/servicecall.h"
#include "platform/system/application.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/scrollview.h"
#include "shell/locationrefusedalert.h"
#include "widgets/accountform.h"
#include "widgets/filledkvbtn.h"
#include "widgets/platepickers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

// The move-my-car form against the local service: its defaults, the located and hand-picked
// place, photos from the picker, the checks, and the upload with the photo added first.
class TestCarMoving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensLocatedWithDefaultPlatesAndNoLeftovers();
    void checksStopTheRequest();
    void uploadSendsThePhotoAddedFirst();
    void photoFromAnyCameraPhoto();
    void photoFilesLiveWhileTheirPhotosDo();
    void refusalAndFailureKeepTheForm();
    void doubleClickOnTheConfirmationLeavesTheAnswerToRead_data();
    void doubleClickOnTheConfirmationLeavesTheAnswerToRead();
    void doubleClickOnThePhotoSheetLeavesTheSubmitBeneath_data();
    void doubleClickOnThePhotoSheetLeavesTheSubmitBeneath();
    void missingPhotoFileIsNotSent();
    void handPickedPlaceStandsAndPlaceholderIsRefused();
    void leavingBeforeTheReply();
    void refusedLocationPointsToTheSettings();

private:
    CarMovingViewController *open();
    void addPhoto(CarMovingViewController *form, const QColor &color);
    void fillPlates(CarMovingViewController *form);
    void submitAndConfirm(CarMovingViewController *form);
    // Answers the alert that reads `message` and reads on as the user does: the alert takes
    // the taps of its going, so the next tap comes after it has gone.
    bool answer(const QString &message, int button);

    std::unique_ptr<CarMoveWorld> m_world;
    const QString m_call = QStringLiteral("vehicle_moveVehicle");
    const QString m_place = QStringLiteral("澜州市公安局,长澜路100号");
};

void TestCarMoving::init()
{
    m_world = std::make_unique<CarMoveWorld>();
}

void TestCarMoving::cleanup()
{
    m_world.reset();
}

CarMovingViewController *TestCarMoving::open()
{
    auto *form = m_world->push(new CarMovingViewController);
    m_world->settle();
    return form;
}

void TestCarMoving::addPhoto(CarMovingViewController *form, const QColor &color)
{
    m_world->picker->queueImage(CarMoveWorld::picture(color));
    QTest::mouseClick(form->dynamicScrollView()->addBtn(), Qt::LeftButton);
    m_world->settle(500);
    const auto sheets = ActionSheet::visibleSheets();
    QVERIFY(!sheets.isEmpty());
    QCOMPARE(sheets.last()->buttonTitles(), (QStringList{"从相册选择", "取消"}));
    sheets.last()->clickButton(0);
    m_world->settle();
}

void TestCarMoving::fillPlates(CarMovingViewController *form)
{
    typeText(form->HPHM1(), QStringLiteral("b12cd9"));
    QCOMPARE(form->HPHM1()->text(), QStringLiteral("B12CD"));
    typeText(form->HPHM2(), QStringLiteral("k3092"));
}

bool TestCarMoving::answer(const QString &message, int button)
{
    if (!CarMoveWorld::answerAlert(message, button))
        return false;
    m_world->env->advance(QApplication::doubleClickInterval());
    return true;
}

void TestCarMoving::submitAndConfirm(CarMovingViewController *form)
{
    CarMoveWorld::tap(form->submitButton());
    m_world->settle(0);
    QVERIFY(answer(QStringLiteral("确认提交挪车？"), 1));
    m_world->settle(0);
}

void TestCarMoving::opensLocatedWithDefaultPlatesAndNoLeftovers()
{
    // A photo an earlier visit left in the list is deleted when the form opens.
    NSHelper::saveImage(CarMoveWorld::picture(Qt::red), QStringLiteral("1700000000000.png"));
    m_world->session()->uploadFileList() << QStringLiteral("1700000000000.png");
    NSHelper::saveImage(CarMoveWorld::picture(Qt::red), QStringLiteral("imageCar.png"));
    // The prefixes start on the session city's, which is not the table's first row.
    m_world->session()->setCity(QStringLiteral("禾阳"));

    CarMovingViewController *form = open();
    QCOMPARE(form->title(), QStringLiteral("挪车服务"));
    const QStringList titles{QStringLiteral("对方车辆(必填,目前仅支持澜禾省车辆)"),
                             QStringLiteral("我的车辆(选填)")};
    for (const QString &title : titles) {
        const auto labels = form->formScroll()->contentView()->findChildren<QLabel *>();
        QVERIFY2(std::any_of(labels.cbegin(),
                             labels.cend(),
                             [&title](const QLabel *l) { return l->text() == title; }),
                 qPrintable(title));
    }
    QVERIFY(m_world->session()->uploadFileList().isEmpty());
    QVERIFY(!QFile::exists(CarMoveWorld::uploadFile("1700000000000.png")));
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile("imageCar.png")));

    QCOMPARE(form->CheType1()->text(), QStringLiteral("小型汽车"));
    QCOMPARE(form->CheType2()->text(), QStringLiteral("小型汽车"));
    // "岚 B" of the table, its blank taken out.
    QCOMPARE(form->FZJG1()->text(), QStringLiteral("岚B"));
    QCOMPARE(form->FZJG2()->text(), QStringLiteral("岚B"));
    // The own prefix's arrow opens the own prefix picker, on the row the field shows.
    CarMoveWorld::tap(qobject_cast<QAbstractButton *>(form->FZJG2()->rightView()));
    m_world->settle(0);
    QCOMPARE(form->ownPlate()->prefixPicker()->property("tag").toInt(), 103);
    QCOMPARE(form->ownPlate()->prefixPicker()->selectedRow(0), 1);
    turnPicker(form->ownPlate()->prefixPicker(), 2);
    pressAccessory(form->FZJG2(), QStringLiteral("确定"));
    QCOMPARE(form->FZJG2()->text(), QStringLiteral("岚C"));
    QCOMPARE(form->FZJG1()->text(), QStringLiteral("岚B"));

    // The device's place, named by its nearest point of interest.
    QTRY_COMPARE(form->Address()->text(), m_place);
    QCOMPARE(form->tmpcity(), QStringLiteral("澜州市"));
    QCOMPARE(form->tmpcoordinate(), bureauPlace());
    QVERIFY(!form->mapView()->showsUserLocation());
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_form"));
}

void TestCarMoving::checksStopTheRequest()
{
    // No position: no address. A city name with quotes finds no prefix.
    m_world.reset();
    m_world = std::make_unique<CarMoveWorld>(false);
    m_world->session()->setCity(QStringLiteral("澜州\" OR \"1\"=\"1"));
    CarMovingViewController *form = open();
    QVERIFY(form->FZJG1()->text().isEmpty());
    QVERIFY(form->FZJG2()->text().isEmpty());
    fillPlates(form);
    addPhoto(form, Qt::blue);
    CarMoveWorld::tap(form->submitButton());
    m_world->settle(0);
    QVERIFY(answer(QStringLiteral("暂无法定位，请检查网络。"), 0));

    // The other vehicle's prefix is needed; the own plate's type and prefix are not tested.
    form->searchReGeocodeWithCoordinate(bureauPlace());
    QTRY_COMPARE(form->Address()->text(), m_place);
    CarMoveWorld::tap(form->submitButton());
    m_world->settle(0);
    QVERIFY(answer(QStringLiteral("请完善必填信息"), 0));
    form->FZJG1()->becomeFirstResponder();
    pressAccessory(form->FZJG1(), QStringLiteral("确定"));
    QCOMPARE(form->FZJG1()->text(), QStringLiteral("岚A"));
    QVERIFY(form->FZJG2()->text().isEmpty());

    // An own number, when given, must be a plate; none at all passes.
    typeText(form->HPHM2(), QStringLiteral("K309"));
    CarMoveWorld::tap(form->submitButton());
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("请正确输入自己的车牌号码")));
    QVERIFY(!CarMoveWorld::alert());
    typeText(form->HPHM2(), QString());

    // Without photos.
    form->dynamicScrollView()->removeAllImage();
    CarMoveWorld::tap(form->submitButton());
    m_world->settle(0);
    QVERIFY(answer(QStringLiteral("请至少上传一张图片"), 0));

    // Cancelling the confirmation sends nothing.
    addPhoto(form, Qt::blue);
    CarMoveWorld::tap(form->submitButton());
    m_world->settle(0);
    QVERIFY(answer(QStringLiteral("确认提交挪车？"), 0));
    m_world->settle(0);
    QCOMPARE(m_world->env->sentCount(m_call), 0);
}

void TestCarMoving::uploadSendsThePhotoAddedFirst()
{
    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    // The other plate only: the own vehicle is left as the form opened.
    typeText(form->HPHM1(), QStringLiteral("b12cd9"));
    QCOMPARE(form->HPHM1()->text(), QStringLiteral("B12CD"));
    turnPicker(form->otherPlate()->typePicker(), 1); // 大型汽车, code 01
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        addPhoto(form, color);
        m_world->env->advance(1);
    }
    // Newest first on the strip: the first one added is the rightmost.
    const QStringList names = form->dynamicScrollView()->photoFileNames();
    QCOMPARE(names.size(), 3);
    const QString first = names.last();
    QCOMPARE(m_world->session()->uploadFileList(),
             (QStringList{names.at(2), names.at(1), names.at(0)}));
    form->formScroll()->setContentOffset(form->formScroll()->maximumOffset());
    m_world->settle(0);
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_form_photos"));

    submitAndConfirm(form);
    const SentRequest sent = m_world->env->lastSent(m_call);
    QVERIFY(sent.isValid());
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.info.size(), 10);
    QCOMPARE(sent.info.value("vehicleNum").toString(), QStringLiteral("AB12CD"));
    QCOMPARE(sent.info.value("vehicleType").toString(), QStringLiteral("01"));
    // No own number: the own prefix's letter alone, and the first plate type's code.
    QCOMPARE(sent.info.value("vehicleNum1").toString(), QStringLiteral("A"));
    QCOMPARE(sent.info.value("vehicleType1").toString(), QStringLiteral("02"));
    QCOMPARE(sent.info.value("fzjg").toString(), QStringLiteral("岚A"));
    QCOMPARE(sent.info.value("fzjg1").toString(), QStringLiteral("岚A"));
    QCOMPARE(sent.info.value("address").toString(), m_place);
    QCOMPARE(sent.info.value("city").toString(), QStringLiteral("澜州市"));
    QCOMPARE(sent.info.value("mobile").toString(), QStringLiteral("15800000003"));
    QCOMPARE(sent.info.value("userId").toString(), QStringLiteral("10003"));
    // One photo, under its own name in both places.
    QCOMPARE(sent.value(QStringLiteral("picName")), first);
    QCOMPARE(sent.files.size(), 1);
    QCOMPARE(sent.files.first().name, QStringLiteral("picFile"));
    QCOMPARE(sent.files.first().fileName, first);
    QCOMPARE(sent.files.first().contentType, QByteArray("image/png"));
    QCOMPARE(m_world->analytics->events(), QStringList{"move_vehicle"});

    QTRY_VERIFY(CarMoveWorld::alert());
    QVERIFY(answer(QStringLiteral("短信已发送至车主，请耐心等待！"), 0));
    const CallRequest got = m_world->server().lastRequest(m_call);
    QVERIFY(got.authOk);
    QCOMPARE(got.files.size(), 1);
    // The red one, the first added (JPEG bytes: the colour comes back near enough).
    const QColor taken = QImage::fromData(got.files.first().data).pixelColor(10, 10);
    QVERIFY2(taken.red() > 200 && taken.green() < 60 && taken.blue() < 60,
             qPrintable(taken.name()));
    // Numbers and photos go; plate types, prefixes and place stay.
    QVERIFY(form->HPHM1()->text().isEmpty());
    QVERIFY(form->HPHM2()->text().isEmpty());
    QVERIFY(form->dynamicScrollView()->photoFileNames().isEmpty());
    QVERIFY(m_world->session()->uploadFileList().isEmpty());
    for (const QString &name : names)
        QVERIFY(!QFile::exists(CarMoveWorld::uploadFile(name)));
    QCOMPARE(form->CheType1()->text(), QStringLiteral("大型汽车"));
    QCOMPARE(form->FZJG1()->text(), QStringLiteral("岚A"));
    QCOMPARE(form->Address()->text(), m_place);
}

void TestCarMoving::photoFromAnyCameraPhoto()
{
    CarMovingViewController *form = open();
    const auto pickFile = [&](const QString &file) {
        m_world->picker->queueFile(file);
        QTest::mouseClick(form->dynamicScrollView()->addBtn(), Qt::LeftButton);
        m_world->settle(500);
        ActionSheet::visibleSheets().last()->clickButton(0);
        m_world->settle();
    };
    const QDir uploads = QFileInfo(CarMoveWorld::uploadFile(QStringLiteral("x.png"))).dir();
    const QStringList kept = uploads.entryList(QDir::Files);
    // What cannot be read is said so; no photo is added, no file written.
    for (const auto &[what, file] : PickedFiles::unusable(m_world->env->root())) {
        m_world->clearToastLog();
        pickFile(file);
        QVERIFY2(m_world->toastLog() == QStringList{QStringLiteral("无法读取该图片")},
                 qPrintable(what + QLatin1String(": ") + m_world->toastLog().join(' ')));
        QVERIFY(form->dynamicScrollView()->photoFileNames().isEmpty());
        QVERIFY(m_world->session()->uploadFileList().isEmpty());
        QCOMPARE(uploads.entryList(QDir::Files), kept);
    }

    // A 48-megapixel photo joins the strip, kept at the size it is sent at.
    pickFile(PickedFiles::cameraPhoto(m_world->env->root()));
    const QStringList names = form->dynamicScrollView()->photoFileNames();
    QCOMPARE(names.size(), 1);
    QCOMPARE(m_world->session()->uploadFileList(), names);
    QCOMPARE(QImage(CarMoveWorld::uploadFile(names.first())).size(), QSize(280, 210));
    form->formScroll()->setContentOffset(form->formScroll()->maximumOffset());
    m_world->settle(0);
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_form_large_photo"));
}

void TestCarMoving::photoFilesLiveWhileTheirPhotosDo()
{
    // The avatar's file, the ride's car photo and the ride's picked photo share the folder.
    const QStringList others{QStringLiteral("header.png"),
                             QStringLiteral("imageCar.png"),
                             RideService::pickedFileName()};
    for (const QString &name : others)
        QVERIFY(NSHelper::saveImage(CarMoveWorld::picture(Qt::gray), name));
    const QDir uploads = QFileInfo(CarMoveWorld::uploadFile(others.first())).dir();
    const auto filesWith = [&others](const QStringList &photos) {
        QStringList files = others + photos;
        files.sort();
        return files;
    };

    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    fillPlates(form);
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        addPhoto(form, color);
        m_world->env->advance(1);
    }
    QStringList names = form->dynamicScrollView()->photoFileNames();
    QCOMPARE(uploads.entryList(QDir::Files), filesWith(names));
    // A photo deleted with its badge takes its file along.
    DynamicScrollView *strip = form->dynamicScrollView();
    CarMoveWorld::tap(DynamicScrollView::badge(strip->imageViews().at(1)));
    m_world->settle();
    names.removeAt(1);
    QCOMPARE(strip->photoFileNames(), names);
    QCOMPARE(uploads.entryList(QDir::Files), filesWith(names));
    form->formScroll()->setContentOffset(form->formScroll()->maximumOffset());
    m_world->settle(0);
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_form_photo_deleted"));

    // Sent: the photos go, and their files.
    submitAndConfirm(form);
    QTRY_VERIFY(CarMoveWorld::alert());
    QVERIFY(answer(QStringLiteral("短信已发送至车主，请耐心等待！"), 0));
    QCOMPARE(uploads.entryList(QDir::Files), filesWith({}));

    // Photos on the strip when the application ends are gone when the form opens in the next
    // run; the other screens' files stay.
    addPhoto(form, Qt::red);
    QCOMPARE(uploads.entryList(QDir::Files).size(), others.size() + 1);
    m_world->restart();
    m_world->logInDriver();
    QVERIFY(m_world->session()->uploadFileList().isEmpty());
    open();
    QCOMPARE(uploads.entryList(QDir::Files), filesWith({}));
}

void TestCarMoving::refusalAndFailureKeepTheForm()
{
    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    fillPlates(form);
    addPhoto(form, Qt::red);
    const QStringList names = form->dynamicScrollView()->photoFileNames();

    m_world->server().refuse(m_call, QStringLiteral("1"), QStringLiteral("该车辆信息不存在"));
    submitAndConfirm(form);
    QTRY_VERIFY(CarMoveWorld::alert());
    QVERIFY(answer(QStringLiteral("该车辆信息不存在"), 0));

    // A failed upload, and a reply that is not JSON, say so in an alert too.
    m_world->server().failWithStatus(m_call, 500);
    m_world->server().hold(m_call);
    submitAndConfirm(form);
    QTRY_COMPARE(m_world->server().heldCount(m_call), 1);
    m_world->server().release(m_call);
    QTRY_VERIFY(CarMoveWorld::alert());
    QVERIFY(answer(ServiceCall::serverErrorText(), 0));

    m_world->server().replyNotJson(m_call);
    submitAndConfirm(form);
    QTRY_VERIFY(m_world->env->waitForReplies());
    QTRY_VERIFY(CarMoveWorld::alert());
    QVERIFY(answer(ServiceCall::serverErrorText(), 0));
    QVERIFY(!CarMoveWorld::toastShown(ServiceCall::serverErrorText()));
    QCOMPARE(m_world->env->sentCount(m_call), 3);
    QCOMPARE(form->HPHM1()->text(), QStringLiteral("B12CD"));
    QCOMPARE(form->HPHM2()->text(), QStringLiteral("K3092"));
    QCOMPARE(form->dynamicScrollView()->photoFileNames(), names);
    QCOMPARE(m_world->session()->uploadFileList(), names);
    QVERIFY(QFile::exists(CarMoveWorld::uploadFile(names.first())));
}

void TestCarMoving::doubleClickOnTheConfirmationLeavesTheAnswerToRead_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("answer");
    QTest::newRow("sent") << false << QStringLiteral("短信已发送至车主，请耐心等待！");
    QTest::newRow("server error") << true << ServiceCall::serverErrorText();
}

// The second click of a double click on "确定" lands where the answer's own button comes up
// at once: the answer stays to be read.
void TestCarMoving::doubleClickOnTheConfirmationLeavesTheAnswerToRead()
{
    QFETCH(bool, fails);
    QFETCH(QString, answer);
    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    fillPlates(form);
    addPhoto(form, Qt::red);
    if (fails)
        m_world->server().failWithStatus(m_call, 500);
    CarMoveWorld::tap(form->submitButton());
    m_world->settle();
    AlertView *confirmation = CarMoveWorld::alert();
    QVERIFY(confirmation);
    QCOMPARE(confirmation->message(), QStringLiteral("确认提交挪车？"));
    QWidget *window = Application::shared().window();
    const QPoint at = confirmation->button(1)->mapTo(window, QPoint(20, 20));
    const auto click = [window, at] {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    };

    click();
    QVERIFY(m_world->replies());
    QPointer<AlertView> shown = CarMoveWorld::alert();
    QVERIFY(shown);
    QCOMPARE(shown->message(), answer);
    const QPushButton *ok = shown->button(0);
    QVERIFY(QRect(ok->mapTo(window, QPoint(0, 0)), ok->size()).contains(at));
    for (const int ms : {70, 130}) {
        m_world->env->advance(ms);
        click();
    }
    QVERIFY(shown && shown->isOpen());
    QCOMPARE(m_world->env->sentCount(m_call), 1);

    m_world->env->advance(700);
    click();
    QVERIFY(!shown || !shown->isOpen());
    QVERIFY(!CarMoveWorld::alert());
}

void TestCarMoving::doubleClickOnThePhotoSheetLeavesTheSubmitBeneath_data()
{
    QTest::addColumn<int>("apart");
    QTest::newRow("70 ms apart") << 70;
    QTest::newRow("200 ms apart") << 200;
}

// The photo sheet's "取消" lies over "提    交": the second click of a double click on it
// submits nothing. A click there a while later does.
void TestCarMoving::doubleClickOnThePhotoSheetLeavesTheSubmitBeneath()
{
    QFETCH(int, apart);
    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    fillPlates(form);
    addPhoto(form, Qt::red);
    QWidget *window = Application::shared().window();
    WindowInput::TimedMouse user(
        window->windowHandle(), [this] { return m_world->env->clock().now().toMSecsSinceEpoch(); });
    QTest::mouseClick(form->dynamicScrollView()->addBtn(), Qt::LeftButton);
    m_world->settle(700);
    ActionSheet *sheet = ActionSheet::visibleSheets().value(0);
    QVERIFY(sheet);
    QPushButton *cancel = sheet->findChildren<QPushButton *>().constLast();
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    const QPoint at = cancel->mapTo(window, cancel->rect().center());
    QWidget *submit = form->submitButton();
    QVERIFY(QRect(submit->mapTo(window, QPoint(0, 0)), submit->size()).contains(at));

    user.click(at);
    m_world->env->advance(apart);
    user.click(at);
    m_world->settle(0);
    QVERIFY(ActionSheet::visibleSheets().isEmpty());
    QVERIFY(!CarMoveWorld::alert());
    QVERIFY(m_world->picker->presentedPickers().isEmpty());

    m_world->settle(700);
    user.click(at);
    m_world->settle(0);
    QVERIFY(CarMoveWorld::alert());
    QCOMPARE(CarMoveWorld::alert()->message(), QStringLiteral("确认提交挪车？"));
    QCOMPARE(m_world->env->sentCount(m_call), 0);
}

void TestCarMoving::missingPhotoFileIsNotSent()
{
    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    fillPlates(form);
    addPhoto(form, Qt::red);
    m_world->env->advance(1);
    addPhoto(form, Qt::green);
    const QStringList names = form->dynamicScrollView()->photoFileNames();
    // The photo that would go, the one added first, is gone.
    QVERIFY(QFile::remove(CarMoveWorld::uploadFile(names.last())));

    submitAndConfirm(form);
    QCOMPARE(m_world->env->sentCount(m_call), 0);
    QVERIFY(answer(QStringLiteral("部分照片已不存在，请重新添加后再提交。"), 0));
    m_world->settle(0);
    QCOMPARE(form->dynamicScrollView()->photoFileNames(), QStringList{names.first()});
    QCOMPARE(m_world->session()->uploadFileList(), QStringList{names.first()});

    // The next one in the list goes in its place.
    submitAndConfirm(form);
    QCOMPARE(m_world->env->sentCount(m_call), 1);
    QCOMPARE(m_world->env->lastSent(m_call).value(QStringLiteral("picName")), names.first());
}

void TestCarMoving::handPickedPlaceStandsAndPlaceholderIsRefused()
{
    m_world.reset();
    m_world = std::make_unique<CarMoveWorld>(false);
    CarMovingViewController *form = open();
    // Before any position the picker opens at 0, 0.
    QTest::mouseClick(form->locationLink(), Qt::LeftButton);
    m_world->settle();
    auto *picker = m_world->top<selectMapViewController>();
    QVERIFY(picker);
    QCOMPARE(picker->coordinate(), (MapCoordinate{0, 0}));
    // Confirmed before the map search has named a place: no address is taken.
    picker->confirm();
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("未能获取所选位置的地址，请重新选择。")));
    m_world->settle();
    QCOMPARE(m_world->top<CarMovingViewController>(), form);
    QVERIFY(form->Address()->text().isEmpty());

    QTest::mouseClick(form->locationLink(), Qt::LeftButton);
    m_world->settle();
    picker = m_world->top<selectMapViewController>();
    QVERIFY(picker);
    picker->mapView()->setCenterCoordinate({25.797, 123.392});
    m_world->settle(0);
    QTRY_COMPARE(picker->city(), QStringLiteral("澜州市"));
    const QString picked = picker->label()->text();
    QVERIFY(picked.startsWith(QStringLiteral("澜禾省澜州市")));
    picker->confirm();
    m_world->settle();
    QCOMPARE(form->Address()->text(), picked);
    QCOMPARE(form->tmpcity(), QStringLiteral("澜州市"));

    // A late location answer does not replace the place picked by hand.
    form->onReGeocodeSearchDone(
        form->search(), {}, ReGeocodeSearchResponse{MapReGeocode{QStringLiteral("别处"), {}, {}}});
    QCOMPARE(form->Address()->text(), picked);
}

void TestCarMoving::leavingBeforeTheReply()
{
    CarMovingViewController *form = open();
    QTRY_COMPARE(form->Address()->text(), m_place);
    fillPlates(form);
    addPhoto(form, Qt::red);
    m_world->server().hold(m_call);
    submitAndConfirm(form);
    // A second tap while the first is on its way sends nothing more.
    CarMoveWorld::tap(form->submitButton());
    m_world->settle(0);
    QCOMPARE(m_world->env->sentCount(m_call), 1);
    QVERIFY(!CarMoveWorld::alert());
    QTRY_COMPARE(m_world->server().heldCount(m_call), 1);
    QPointer<CarMovingViewController> gone(form);
    form->returnAction();
    m_world->settle();
    QVERIFY(!gone);
    m_world->server().release(m_call);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);
    QVERIFY(!CarMoveWorld::alert());
}

void TestCarMoving::refusedLocationPointsToTheSettings()
{
    m_world.reset();
    m_world = std::make_unique<CarMoveWorld>(false);
    m_world->location->setAuthorizationStatus(LocationAuthorization::Denied);
    CarMovingViewController *form = open();
    QTRY_VERIFY(CarMoveWorld::alert());
    AlertView *alert = CarMoveWorld::alert();
    QCOMPARE(alert->message(), QStringLiteral("请开启定位功能，才能更好的为您服务"));
    QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "设置"}));
    // Asked once, however often locating fails.
    form->mapViewDidFailToLocateUser(form->mapView(), QStringLiteral("denied"));
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    // No settings page to open on the desktop: the user is told where to allow it.
    alert->clickButton(1);
    QVERIFY(CarMoveWorld::toastShown(LocationRefusedAlert::settingsHint()));
    QVERIFY(form->Address()->text().isEmpty());
}

ZOR_TEST_MAIN(TestCarMoving)
#include "tst_carmoving.moc"
