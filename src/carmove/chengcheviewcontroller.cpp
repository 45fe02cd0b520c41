/*
 * The ride-record screen collects passenger and vehicle details and a cropped car photo, then
 * starts or ends a ride through the shared RideService. initView builds the scrolling form from
 * top to bottom: each build step returns the y just under its last widget, and the next step
 * starts there. The two bottom buttons sit outside the scroll and are placed again on each resize.
 * m_offersEnd decides whether the main button starts or ends a ride, and refreshButton recomputes
 * it on every RideService::stateChanged. The map follows the user and reverse-geocodes location
 * updates, but the result is only logged.
 */
#include "chengcheviewcontroller.h"

#include "photopicking.h"
#include "resizefollower.h"
#include "ridefile.h"
#include "rideform.h"
#include "ridelog.h"
#include "rideservice.h"
#include "shell/locationrefusedalert.h"
#include "widgets/accountform.h"
#include "widgets/filledkvbtn.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

#include "core/analyticsservice.h"
#include "core/db/referencedatabase.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/kits/audioplayer.h"
#include "platform/kits/boundedimage.h"
#include "platform/kits/map/mapsettings.h"
#include "platform/kits/map/mapview.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/doubletapguard.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/viewhelpers.h"

#include <QFile>
#include <QLabel>
#include <QPointer>

namespace {

// Height of every form field and of each section title row.
constexpr int kRowHeight = 45;
constexpr int kGap = 10;
constexpr int kBottomBarHeight = 49;
// The two photo buttons carry these tags, and openCameraOrPhotoLibrary treats any tag other than
// kLibraryTag as the camera.
constexpr int kLibraryTag = 110;
constexpr int kCameraTag = 111;
// Passed to LocationRefusedAlert when locating fails.
constexpr int kLocationAlertTag = 201;
// Fill of the start/end button; section() sets the same colour on its lines through a style sheet.
const QColor kAmber(255, 190, 0);
const QColor kBlue(0, 128, 255);

// Used for the button's first title and again by refreshButton whenever no end is offered.
QString startTitle()
{
    return QStringLiteral("开始备案");
}

QString stopTitle()
{
    return QStringLiteral("结束备案");
}

// A section title and the amber line under it; returns the line's bottom.
int section(QWidget *content, const QString &title, int top)
{
    auto *label = new QLabel(title, content);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, top, content->width(), kRowHeight);
    auto *line = new QWidget(content);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgb(255, 190, 0);"));
    line->setGeometry(kGap, top + kRowHeight, content->width() - 2 * kGap, 1);
    // For example, top 10 puts the title at 10..54 and the line at 55, and 56 is returned as the
    // next free row.
    return top + kRowHeight + 1;
}

// Sets the object name so the field can be looked up by name.
TextField *field(QWidget *content, const QString &placeholder, const QString &name)
{
    TextField *f = VehicleViews::formField(content, placeholder);
    f->setObjectName(name);
    return f;
}

// The tag is kept as a dynamic property, and the click handler in buildCarPhotoSection reads it
// back.
KvBtn *imageButton(QWidget *parent, const QString &image, int tag)
{
    auto *button = new KvBtn(parent);
    button->setProperty("tag", tag);
    button->setIcon(QIcon(ImageUtil::pixmapNamed(image)));
    return button;
}

} // namespace

// Only the analytics name is set here; the widgets are built in viewDidLoad.
ChengcheViewController::ChengcheViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("chengCheView"));
}

ChengcheViewController::~ChengcheViewController()
{
    // The map goes first, while the screen it reports to still exists.
    if (m_mapView) {
        // The delegate is cleared before the delete so the map cannot call back into this
        // half-destroyed controller; if the map is already gone, the QPointer is null and this
        // block is skipped.
        m_mapView->setDelegate(nullptr);
        delete m_mapView.data();
    }
}

// initView must run first, because readPlist and searchCarType write into widgets it creates.
// readPlist runs after prefillPassenger, so a kept ride's name and ID replace the logged-in
// user's.
void ChengcheViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("搭(乘)车自主备案"));
    view()->setStyleSheet(QStringLiteral("background: rgb(204, 204, 204);"));
    initView();
    readPlist();
    searchCarType();
    // The button follows the ride, whichever form sent its start or stop.
    connect(RideService::shared(),
            &RideService::stateChanged,
            this,
            &ChengcheViewController::refreshButton);
}

void ChengcheViewController::initView()
{
    QWidget *root = view();
    m_scroll = new ScrollView(root);
    m_scroll->setObjectName(QStringLiteral("ScrollView"));
    m_scroll->setStyleSheet(QStringLiteral("background: white;"));
    QWidget *content = m_scroll->contentView();
    // The height of 100 is provisional; buildMapSection resizes the content to its real height
    // once the map is placed.
    content->resize(root->width(), 100);
    AccountForm::endEditingOnTap(content);

    // The gaps between sections are added here; inside a section each builder adds its own.
    int y = buildPassengerSection(content, kGap);
    y = buildCarPhotoSection(content, y + kGap);
    y = buildPlateRow(content, y);
    y = buildCarDetails(content, y);
    y = buildRemarkSection(content, y + kGap);
    buildMapSection(content, y + kGap);
    buildBottomBar();

    // A kept ride, running or waiting for its end, is ended from a newly opened form.
    m_offersEnd = RideService::shared()->hasRide();
    // Gives the button its first title from m_offersEnd.
    refreshButton();
    prefillPassenger();
}

// Name and ID number take the full width; departure and destination share one row.
int ChengcheViewController::buildPassengerSection(QWidget *content, int top)
{
    const int w = content->width();
    const int inner = w - 2 * kGap;
    int y = section(content, QStringLiteral("个人信息"), top);
    m_name = field(content, QStringLiteral("请输入姓名(必填项)"), QStringLiteral("nameTextField"));
    m_name->setGeometry(kGap, y + kGap, inner, kRowHeight);
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row under the field.
    y = m_name->geometry().bottom() + 1;
    m_idCard = field(content, QStringLiteral("请输入身份证号"), QStringLiteral("SFZHTextField"));
    m_idCard->setGeometry(kGap, y + kGap, inner, kRowHeight);
    y = m_idCard->geometry().bottom() + 1;
    // For example, w = 375 gives inner 355 and half (355 - 10) / 2 = 172. Departure sits at x
    // 10..181 and destination at 375 - 10 - 172 = 193, so integer division widens the gap to 11.
    const int half = (inner - kGap) / 2;
    m_departure = field(content, QStringLiteral("出发地(尽量填)"), QStringLiteral("CFDTextField"));
    m_departure->setGeometry(kGap, y + kGap, half, kRowHeight);
    m_destination
        = field(content, QStringLiteral("目的地(尽量填)"), QStringLiteral("MDDTextField"));
    m_destination->setGeometry(w - kGap - half, y + kGap, half, kRowHeight);
    // Both fields share one row, so the bottom of either one ends the section.
    return m_departure->geometry().bottom() + 1;
}

int ChengcheViewController::buildCarPhotoSection(QWidget *content, int top)
{
    const int w = content->width();
    const int y = section(content, QStringLiteral("搭乘车辆信息"), top);
    m_imageCar = new QLabel(content);
    m_imageCar->setObjectName(QStringLiteral("imageCar"));
    m_imageCar->setAlignment(Qt::AlignCenter);
    // For example, w = 375 gives int(262.5) - 10 = 252, a square photo at x 10..261.
    const int photoSide = int(w * 0.7) - kGap;
    m_imageCar->setGeometry(kGap, y + kGap, photoSide, photoSide);
    // Shows the placeholder; it must follow setGeometry because the picture is scaled to the
    // label's size.
    showCarPhoto(QImage());
    const int photoCentre = m_imageCar->geometry().center().y();
    // With the numbers above, buttonLeft = 261 + 1 + 25 = 287 and buttonSide = 375 - 25 - 287 =
    // 63. The library button ends 10 above the photo's centre and the camera button starts 10
    // below it.
    const int buttonLeft = m_imageCar->geometry().right() + 1 + 25;
    const int buttonSide = w - 25 - buttonLeft;
    m_libraryButton = imageButton(content, QStringLiteral("record_photo"), kLibraryTag);
    m_libraryButton->setObjectName(QStringLiteral("photoLibraryButton"));
    m_libraryButton->setGeometry(buttonLeft, photoCentre - 10 - buttonSide, buttonSide, buttonSide);
    m_cameraButton = imageButton(content, QStringLiteral("record_camera"), kCameraTag);
    m_cameraButton->setObjectName(QStringLiteral("cameraButton"));
    m_cameraButton->setGeometry(buttonLeft, photoCentre + 10, buttonSide, buttonSide);
    for (KvBtn *button : {m_libraryButton, m_cameraButton}) {
        button->setIconSize(QSize(buttonSide - 8, buttonSide - 8));
        connect(button, &KvBtn::clicked, this, [this, button] {
            // The tag is read at click time and picks the library or the camera.
            openCameraOrPhotoLibrary(button->property("tag").toInt());
        });
    }
    return m_imageCar->geometry().bottom() + 1;
}

int ChengcheViewController::buildPlateRow(QWidget *content, int y)
{
    const int w = content->width();
    m_picker = new PickerView;
    m_picker->setObjectName(QStringLiteral("pickerView"));
    m_picker->setProperty("tag", 100);
    m_prefix = field(content, QStringLiteral("岚"), QStringLiteral("YATextField"));
    m_prefix->setAlignment(Qt::AlignCenter);
    // The picker replaces the keyboard for this field; the accessory bar's confirm button commits
    // the row through selectDY.
    m_prefix->setInputView(m_picker);
    m_prefix->setInputAccessoryView(
        VehicleViews::accessoryBar(QStringLiteral("确定"), [this] { selectDY(); }));
    const int prefixWidth = int(w * 0.15);
    m_prefix->setGeometry(kGap, y + kGap, prefixWidth, kRowHeight);
    m_plateNumber
        = field(content, QStringLiteral("请输入车牌号码(尽量填)"), QStringLiteral("textFieldCPHM"));
    const int numberLeft = kGap + prefixWidth + kGap;
    m_plateNumber->setGeometry(numberLeft, y + kGap, w - kGap - numberLeft, kRowHeight);
    connect(m_picker, &PickerView::didSelectRow, this, [this](int row, int) {
        // The range check ignores rows beyond m_DY, for example when the prefix list came back
        // empty.
        if (row >= 0 && row < m_DY.size())
            m_prefix->setText(m_DY.at(row));
    });
    // Upper case, and no more than a plate or an ID number holds.
    const auto limit = [](TextField *f, int length) {
        // The field is the connection's context, so the connection ends when the field is
        // destroyed. Each edit rewrites the text through typedText with the given length.
        connect(f, &TextField::textEdited, f, [f, length] {
            TextLimit::replaceText(f, VehicleForms::typedText(f->text(), length));
        });
    };
    limit(m_plateNumber, RideForm::PlateNumberLength);
    // The ID field is built in the passenger section but limited here, together with the plate.
    limit(m_idCard, RideForm::IdNumberLength);
    return m_plateNumber->geometry().bottom() + 1;
}

int ChengcheViewController::buildCarDetails(QWidget *content, int y)
{
    m_color = field(
        content, QStringLiteral("请输入车身颜色(尽量填)"), QStringLiteral("textFieldCarColor"));
    m_brand = field(
        content, QStringLiteral("请输入车辆品牌(尽量填)"), QStringLiteral("textFieldCarPP"));
    m_model = field(
        content, QStringLiteral("请输入车辆型号(尽量填)"), QStringLiteral("textFieldCarXH"));
    for (TextField *f : {m_color, m_brand, m_model}) {
        // Colour, brand and model are stacked at full width, each kGap under the one before.
        f->setGeometry(kGap, y + kGap, content->width() - 2 * kGap, kRowHeight);
        y = f->geometry().bottom() + 1;
    }
    return y;
}

int ChengcheViewController::buildRemarkSection(QWidget *content, int top)
{
    const int y = section(content, QStringLiteral("其他信息"), top);
    m_remark = field(content,
                     QStringLiteral("请输入其他说明(不超过300个汉字)"),
                     QStringLiteral("textFieldRemark"));
    m_remark->setGeometry(kGap, y + kGap, content->width() - 2 * kGap, kRowHeight);
    return m_remark->geometry().bottom() + 1;
}

void ChengcheViewController::buildMapSection(QWidget *content, int top)
{
    const int w = content->width();
    const int inner = w - 2 * kGap;
    const int y = section(content, QStringLiteral("我的位置"), top);
    m_mapView = new MapView(content);
    m_mapView->setObjectName(QStringLiteral("mapView"));
    // The map is square, inner by inner.
    m_mapView->setGeometry(kGap, y + kGap, inner, inner);
    const MapSettings settings(Environment::current().config());
    // The configured default centre is shown until the device has been located.
    m_mapView->setCenterCoordinate(settings.defaultCenter());
    m_mapView->setZoomLevel(14);
    m_mapView->setShowsScale(true);
    m_mapView->setDistanceFilter(50);
    m_mapView->setDesiredAccuracy(10);
    m_mapView->setPausesLocationUpdatesAutomatically(false);
    // The delegate is also set again in viewWillAppear and cleared in viewWillDisappear.
    m_mapView->setDelegate(this);
    m_mapView->setShowsUserLocation(true);
    // The reverse-geocode searcher is parented to this controller and reports to it.
    m_searcher = new MapSearch(this);
    m_searcher->setDelegate(this);
    const QRect map = m_mapView->geometry();
    // The form ends just below the map.
    content->resize(w, map.bottom() + 1 + 5);
    m_scroll->setContentSize(QSizeF(content->size()));

    m_locationButton = new KvBtn(content);
    m_locationButton->setObjectName(QStringLiteral("locationButton"));
    m_locationButton->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("location_user"))));
    m_locationButton->setIconSize(QSize(20, 20));
    m_locationButton->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    auto *locationBackground = new QLabel(content);
    locationBackground->setPixmap(ImageUtil::pixmapNamed(QStringLiteral("loaction_background")));
    locationBackground->setScaledContents(true);
    // A 30 by 30 square, 15 in from the map's left edge. Its top is 60 above the map's lower edge,
    // so its own bottom sits 30 above it.
    const QRect locationRect(map.left() + 15, map.bottom() + 1 - 30 - 30, 30, 30);
    locationBackground->setGeometry(locationRect);
    m_locationButton->setGeometry(locationRect);
    // The background label is created after the button and would cover it; raising the button puts
    // it back on top.
    m_locationButton->raise();
    // Tapping resumes following the user, for example after the map was panned away.
    connect(m_locationButton, &KvBtn::clicked, this, &ChengcheViewController::startFollowing);
}

void ChengcheViewController::buildBottomBar()
{
    QWidget *root = view();
    // Parented to the root view, not to the scroll content, so the buttons stay fixed while the
    // form scrolls.
    m_btn00 = new FilledKvBtn(startTitle(), kAmber, root);
    m_btn00->setObjectName(QStringLiteral("btn00"));
    m_btn00->setProperty("tag", 100);
    // Its title flips at the end's tap, or with a quick start's reply: the second tap of a
    // double tap would undo the first.
    DoubleTapGuard::connect(m_btn00, this, [this] { submitInformation(); });
    m_voice = new FilledKvBtn(QStringLiteral("播放提示"), kBlue, root);
    m_voice->setObjectName(QStringLiteral("voiceButton"));
    m_voice->setProperty("tag", 101);
    connect(m_voice, &KvBtn::clicked, this, &ChengcheViewController::playMusic);
    for (FilledKvBtn *button : {m_btn00, m_voice}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(palette);
    }
    // Each resize of the root places the scroll and the two buttons again.
    followResize(root, [this] { layoutBottomBar(); });
}

void ChengcheViewController::prefillPassenger()
{
    // A logged-in user's own name and ID number to begin with.
    const ShareModel *session = ShareModel::shareInstance();
    if (session->Online()) {
        m_name->setText(session->username());
        m_idCard->setText(session->idNum());
    }
}

void ChengcheViewController::layoutBottomBar()
{
    QWidget *root = view();
    const int w = root->width();
    const int h = root->height();
    // For example, w = 375 and h = 667 give a scroll height of 618, a button width of (375 - 30) /
    // 2 = 172, and buttons 39 high at y 623, x 10 and 193.
    m_scroll->setGeometry(0, 0, w, h - kBottomBarHeight);
    const int buttonWidth = (w - 3 * kGap) / 2;
    const int top = h - kBottomBarHeight + 5;
    m_btn00->setGeometry(kGap, top, buttonWidth, kBottomBarHeight - 10);
    m_voice->setGeometry(w - kGap - buttonWidth, top, buttonWidth, kBottomBarHeight - 10);
}

void ChengcheViewController::searchCarType()
{
    // The plate prefixes come from the reference database and fill the picker's single component.
    const DbResult<QStringList> prefixes = ReferenceDatabase().provincePrefixes();
    // Only an open failure is logged; whatever value() holds is used either way.
    if (prefixes.isOpenFailure())
        qCWarning(lcRide) << "数据库打开失败";
    m_DY = prefixes.value();
    m_picker->setComponents({m_DY});
}

void ChengcheViewController::readPlist()
{
    const std::optional<RideState> ride = RideService::shared()->ride();
    // Without a kept ride the form stays as initView and prefillPassenger left it.
    if (!ride)
        return;
    // A kept ride resumes following on the map.
    startFollowing();
    const QString photo = NSHelper::readDocumentsWithFileName(RideService::photoFileName());
    // The stored photo is decoded only if its file exists; otherwise the placeholder shows.
    showCarPhoto(QFile::exists(photo) ? BoundedImage::decodeFile(photo, {}).image : QImage());
    const auto text = [&ride](const char *key) {
        return ride->info.value(QLatin1String(key)).toString();
    };
    m_name->setText(text("recordName"));
    m_remark->setText(text("recordMemo"));
    m_idCard->setText(text("recordIdCard"));
    m_departure->setText(text("recordDeparture"));
    m_destination->setText(text("recordDestination"));
    // If the stored plate cannot be split, both plate fields keep their current text.
    if (const auto plate = RideForm::splitPlate(text("recordVehicleNum"))) {
        m_prefix->setText(plate->prefix);
        m_plateNumber->setText(plate->number);
    }
    m_color->setText(text("recordVehicleColor"));
    m_brand->setText(text("recordVehicleBrand"));
    m_model->setText(text("recordVehicleModel"));
    // The GUID of the kept ride is restored so this form refers to the same record.
    m_recordGuid = ride->recordGuid;
}

void ChengcheViewController::refreshButton()
{
    const RideService *service = RideService::shared();
    // Once its end is asked here, this form offers a new ride whatever the reply; a form
    // opened later offers to send the end again.
    if (service->isRunning())
        m_offersEnd = true;
    else if (!service->hasRide())
        m_offersEnd = false;
    // A kept ride that is not running leaves m_offersEnd unchanged. A form that has just asked for
    // the end keeps offering a start, while a newly opened form, set in initView, offers the end.
    m_btn00->setText(m_offersEnd ? stopTitle() : startTitle());
}

void ChengcheViewController::showCarPhoto(const QImage &image)
{
    // Records whether a real photo or the placeholder is shown.
    m_showsPhoto = !image.isNull();
    const QSize side = m_imageCar->size();
    const QPixmap pixmap = m_showsPhoto ? QPixmap::fromImage(image)
                                        : ImageUtil::pixmapNamed(QStringLiteral("record_car"));
    // Either picture is fitted to the label's current size.
    m_imageCar->setPixmap(ImageUtil::fitted(pixmap, side));
}

void ChengcheViewController::submitInformation()
{
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    // m_offersEnd, kept by refreshButton and stopRecord, picks which call the button makes.
    if (m_offersEnd)
        stopRecord();
    else
        startRecord();
}

void ChengcheViewController::startRecord()
{
    RideForm::Fields fields;
    fields.name = m_name->text();
    fields.idCard = m_idCard->text();
    fields.departure = m_departure->text();
    fields.destination = m_destination->text();
    fields.prefix = m_prefix->text();
    fields.plateNumber = m_plateNumber->text();
    fields.color = m_color->text();
    fields.brand = m_brand->text();
    fields.model = m_model->text();
    fields.memo = m_remark->text();
    AnalyticsService::event(QStringLiteral("riding_record"));
    // The start time is the environment clock's current time in milliseconds, as RideForm::millis
    // formats it.
    const QString startTime = RideForm::millis(Environment::current().clock().now());
    const QJsonObject info
        = RideForm::startInfo(fields, ShareModel::shareInstance()->muserid(), startTime);
    // Over the whole window, the bar's back button included, until the reply.
    QPointer<ProgressOverlay> overlay
        = ProgressOverlay::show(view()->window(), QStringLiteral("备案上传中..."));
    // It goes with the form, should the form go first.
    connect(view(), &QObject::destroyed, overlay.data(), [overlay] {
        if (overlay)
            overlay->hide(false);
    });
    const bool sent
        = RideService::shared()->start(info, this, [this, overlay](const ServiceResult &r) {
              if (overlay)
                  overlay->hide(true);
              started(r);
          });
    // If nothing was sent, the overlay is hidden at once.
    if (!sent && overlay)
        overlay->hide(false);
}

void ChengcheViewController::started(const ServiceResult &result)
{
    // A reply that came follows the user on the map, one accepted without its GUID included;
    // a start that got no reply does not.
    const bool replied = result.kind == ServiceResult::Success
                         || result.kind == ServiceResult::Refused || !result.reply.isEmpty();
    if (replied)
        startFollowing();
    switch (result.kind) {
    case ServiceResult::Success:
        NSHelper::showAlertTitle(QStringLiteral("成功提交，开始备案"), view());
        // A reply without this key leaves the GUID empty.
        m_recordGuid = result.reply.value(QStringLiteral("recordGuid")).toString();
        break;
    case ServiceResult::Refused:
        NSHelper::showAlertTitle(QString(),
                                 ServiceCall::messageOrServerError(result.msg),
                                 QStringLiteral("确定"),
                                 view());
        break;
    default:
        NSHelper::showAlertTitle(ServiceCall::serverErrorText(), view());
        break;
    }
    // The service's state may have changed with the reply, so the title is recomputed.
    refreshButton();
}

void ChengcheViewController::stopRecord()
{
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    // The position stops and the button offers a new ride at the tap, before the reply.
    m_offersEnd = false;
    RideService::shared()->stop(
        m_name->text(), m_idCard->text(), this, [this](const ServiceResult &r) { stopped(r); });
    refreshButton();
}

void ChengcheViewController::stopped(const ServiceResult &result)
{
    switch (result.kind) {
    case ServiceResult::Success:
        NSHelper::showAlertTitle(QStringLiteral("结束备案"), view());
        // The passenger stays; the ride's own fields and photo go.
        for (TextField *f : {m_departure,
                             m_destination,
                             m_prefix,
                             m_plateNumber,
                             m_color,
                             m_brand,
                             m_model,
                             m_remark})
            f->clear();
        showCarPhoto(QImage());
        // Dropping the GUID detaches the form from the ended record.
        m_recordGuid.clear();
        break;
    case ServiceResult::Refused:
        // The ride is kept, its position stopped: the user is told why it did not end.
        NSHelper::showAlertTitle(ServiceCall::messageOrServerError(result.msg), view());
        break;
    default:
        NSHelper::showAlertTitle(ServiceCall::serverErrorText(), view());
        break;
    }
    // Runs for every outcome, so the title matches the service's state after the reply.
    refreshButton();
}

void ChengcheViewController::selectDY()
{
    // Reads the picker's first and only component; an out-of-range row leaves the prefix
    // unchanged.
    const int row = m_picker->selectedRow(0);
    if (row >= 0 && row < m_DY.size())
        m_prefix->setText(m_DY.at(row));
    // Moves focus to the plate number, which closes the prefix picker.
    m_plateNumber->becomeFirstResponder();
}

void ChengcheViewController::openCameraOrPhotoLibrary(int tag)
{
    ImagePicker::SourceType source = ImagePicker::SourceType::PhotoLibrary;
    if (tag != kLibraryTag) {
        // Only the camera is checked for availability; the library is always offered.
        if (!NSHelper::isCameraAvailable()) {
            NSHelper::showAlertTitle(QStringLiteral("设备不支持相机功能"), view());
            return;
        }
        source = ImagePicker::SourceType::Camera;
    }
    // Guards the callback in case the controller is destroyed while the picker is open.
    QPointer<ChengcheViewController> self(this);
    PhotoPicking::pick(
        this, source, [self](const ImagePicker::PickedImage &picked, const QImage &upright) {
            if (!self)
                return;
            // The full picture, until the start has been sent.
            NSHelper::saveImage(picked.originalImage, RideService::pickedFileName());
            // The upright copy goes on to cropping; the original was saved just before.
            self->showCropper(upright);
        });
}

void ChengcheViewController::showCropper(const QImage &image)
{
    if (image.isNull())
        return;
    // The crop square is as wide as the view and starts 100 from the top.
    const qreal side = view()->width();
    auto *cropper = new ImageCropViewController(image, QRectF(0, 100, side, side), 3);
    QPointer<ChengcheViewController> self(this);
    // If the controller is gone by the time cropping finishes, the cropper only dismisses itself.
    cropper->onFinished = [self](ImageCropViewController *c, const QImage &croppedImage) {
        if (self)
            self->cropped(c, croppedImage);
        else
            c->dismiss(false);
    };
    cropper->onCancelled = [](ImageCropViewController *c) {
        c->dismiss(false);
    };
    present(cropper, true);
}

void ChengcheViewController::cropped(ImageCropViewController *cropper, const QImage &image)
{
    // The cropper is dismissed before the image is saved, including when saving fails.
    cropper->dismiss(false);
    QWidget *window = view()->window();
    const QImage fitted
        = ImageUtil::imageCompress(image, QSizeF(window->width() - 40, window->height()));
    // The ride's photo is what the start sends and a later opening shows.
    if (!NSHelper::saveImage(fitted, RideService::photoFileName())) {
        // On failure the label keeps its previous photo or placeholder.
        NSHelper::showAlertTitle(QStringLiteral("照片保存失败，请重试。"), view());
        return;
    }
    showCarPhoto(fitted);
}

void ChengcheViewController::startFollowing()
{
    qCDebug(lcRide) << "进入跟随态";
    // Location display is switched off in viewWillDisappear; turning it back on is left to this
    // method.
    m_mapView->setShowsUserLocation(true);
    m_mapView->setUserTrackingMode(UserTrackingMode::Follow, true);
}

void ChengcheViewController::playMusic()
{
    // The player (and with it the system's media backend) comes with the first prompt, not
    // with the form: a form opened to end a ride never waits for it.
    if (!m_avAudioPlayer) {
        m_avAudioPlayer = AudioPlayer::create(
            AudioPlayer::resourcePath(QStringLiteral("record_voice"), QStringLiteral("mp3")), this);
        m_avAudioPlayer->setVolume(1.0);
        // An analytics event is sent each time the prompt finishes.
        m_avAudioPlayer->onFinishPlaying = [](AudioPlayer *, bool) {
            AnalyticsService::event(QStringLiteral("playMusic"));
        };
        m_avAudioPlayer->onDecodeError = [](AudioPlayer *, const QString &error) {
            qCInfo(lcRide) << "voice prompt decode error:" << error;
        };
    }
    // A failed play is only logged; the user sees nothing.
    if (!m_avAudioPlayer->play())
        qCInfo(lcRide) << "the voice prompt cannot be played";
}

void ChengcheViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Restores the delegate that viewWillDisappear cleared. Location display is not switched back
    // on here; startFollowing does that.
    m_mapView->setDelegate(this);
}

void ChengcheViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Stops location updates and callbacks while the screen is hidden.
    m_mapView->setShowsUserLocation(false);
    m_mapView->setDelegate(nullptr);
}

void ChengcheViewController::mapViewDidUpdateUserLocation(MapView *,
                                                          const MapUserLocation &location,
                                                          bool updatingLocation)
{
    // Only live updates with a valid fix start a search.
    if (updatingLocation && location.isValid())
        searchReGeocodeWithCoordinate(location.coordinate());
}

void ChengcheViewController::searchReGeocodeWithCoordinate(const MapCoordinate &coordinate)
{
    ReGeocodeSearchRequest request;
    request.location = coordinate;
    request.requireExtension = true;
    // Each qualifying update sends its own search; the map's distance filter set in
    // buildMapSection limits how often that happens.
    m_searcher->reGeocodeSearch(request);
}

void ChengcheViewController::onReGeocodeSearchDone(MapSearch *,
                                                   const ReGeocodeSearchRequest &,
                                                   const ReGeocodeSearchResponse &response)
{
    // Only noted: the form shows no address.
    qCDebug(lcRide) << "place of the device found:" << bool(response.regeocode);
}

void ChengcheViewController::mapViewDidFailToLocateUser(MapView *, const QString &error)
{
    // The failure is logged first; the alert appears only if showIfRefused finds that location
    // access was refused.
    qCInfo(lcRide) << "no location:" << error;
    LocationRefusedAlert::showIfRefused(view(), kLocationAlertTag);
}
