/*
 * The move-my-car screen: a form over the map with the other vehicle's plate (required), the
 * user's own plate (optional), the place to report and a strip of photos, sent by the bottom
 * button. A reverse geocode of the device's location names the place. The first answer that names
 * one, or a place picked on the map picker, fixes it through setPlace. Photos are saved under
 * millisecond names and listed in the session's upload list, whose first entry goes with the
 * request. Sending checks the form, asks for confirmation, then calls CarMoveApi::requestMove.
 */
#include "carmovingviewcontroller.h"

#include "carmoveapi.h"
#include "carmovedviewcontroller.h"
#include "carmoveform.h"
#include "carmovinglog.h"
#include "photopicking.h"
#include "resizefollower.h"
#include "rideservice.h"
#include "selectmapviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/viewhelpers.h"
#include "shell/locationrefusedalert.h"
#include "widgets/accountform.h"
#include "widgets/filledkvbtn.h"
#include "widgets/platepickers.h"
#include "widgets/vehicleviews.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

namespace {

const QColor kOrange(255, 190, 0);

// A centred title row, 45 pixels high and the parent's full width, in red for the required
// section.
QLabel *sectionTitle(const QString &text, QWidget *parent, int y, bool red)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    if (red)
        label->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    label->setGeometry(0, y, parent->width(), 45);
    return label;
}

// A one-pixel line with 10 pixels left free at each side; the parent's width is read once, when
// the line is made.
void rule(QWidget *parent, int y)
{
    auto *line = new QWidget(parent);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QStringLiteral("background: rgb(255, 190, 0);"));
    line->setGeometry(10, y, parent->width() - 20, 1);
}

// A photo file of this screen: named by the moment the photo was picked, in milliseconds.
// The ride's picked photo is named by digits too.
bool isPhotoFileName(const QString &name)
{
    // Anchored, so the whole name must be digits followed by .png: 5001.png matches, while
    // a5001.png and 5001.png.bak do not.
    static const QRegularExpression photoName(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.png")));
    // The ride's picked photo is left out by its name, even though it matches the pattern.
    return photoName.match(name).hasMatch() && name != RideService::pickedFileName();
}

} // namespace

CarMovingViewController::CarMovingViewController(QObject *parent)
    : BaseMapViewController(parent)
{}

TextField *CarMovingViewController::CheType1() const
{
    // Each of these accessors gives null until initView has made the pickers.
    return m_other ? m_other->typeField() : nullptr;
}

TextField *CarMovingViewController::FZJG1() const
{
    return m_other ? m_other->prefixField() : nullptr;
}

TextField *CarMovingViewController::HPHM1() const
{
    return m_other ? m_other->plateNumberField() : nullptr;
}

TextField *CarMovingViewController::CheType2() const
{
    return m_own ? m_own->typeField() : nullptr;
}

TextField *CarMovingViewController::FZJG2() const
{
    return m_own ? m_own->prefixField() : nullptr;
}

TextField *CarMovingViewController::HPHM2() const
{
    return m_own ? m_own->plateNumberField() : nullptr;
}

void CarMovingViewController::viewDidLoad()
{
    // The base class's load runs before this screen adds its own title, button and form.
    BaseMapViewController::viewDidLoad();
    setTitle(QStringLiteral("挪车服务"));
    navigationItem()->setRightBarButtonItem(new BarButtonItem(
        QStringLiteral("历史"),
        BarButtonItem::Style::Done,
        [this] { selectCarMoved(); },
        navigationItem()));
    // The plate type and city code tables are asked for before initView, which picks the first
    // type and looks up the city's prefix in them.
    m_codes.searchCarType();
    m_codes.searchCarCity();
    // No city is kept from an earlier visit; it stays empty until a place is found again.
    m_tmpcity = QString();
    // Each visit starts without photos: files an earlier visit or run left are deleted.
    deleteLeftPhotos();
    initView();
    getUserLocation();
}

void CarMovingViewController::deleteLeftPhotos()
{
    // Listed photos are deleted first; the folder scan below then catches files that no list
    // names.
    DynamicScrollView::deleteListedPhotos();
    // Photos still on a strip when the application ended are listed nowhere now. The other
    // files of the folder (the avatar's, the ride's) stay.
    const QString path = NSHelper::getUploadFileBasePath();
    // An empty path would make QDir scan the working folder, so nothing is deleted in that case.
    if (path.isEmpty())
        return;
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::Files)) {
        // Only names that match isPhotoFileName are removed.
        if (isPhotoFileName(name))
            QFile::remove(folder.filePath(name));
    }
}

void CarMovingViewController::initView()
{
    QWidget *root = view();
    // The width is read once, here. The fixed y positions below lay the form out in a content view
    // 600 high, which layoutBelowAddress then resizes.
    const int w = root->width();
    m_scroll = new ScrollView(root);
    m_scroll->setObjectName(QStringLiteral("formScroll"));
    // The form covers the map, which only locates the device.
    QPalette white = m_scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_scroll->setPalette(white);
    m_scroll->setAutoFillBackground(true);
    QWidget *content = m_scroll->contentView();
    content->resize(w, 600);
    AccountForm::endEditingOnTap(content);

    // Rows in order: the other vehicle's title at 0, its line at 45 and its pickers from 56; then
    // the own vehicle's title at 146, its line at 191 and its pickers from 202.
    sectionTitle(QStringLiteral("对方车辆(必填,目前仅支持澜禾省车辆)"), content, 0, true);
    rule(content, 45);
    m_other = new PlatePickers(m_codes, content, 56);
    sectionTitle(QStringLiteral("我的车辆(选填)"), content, 146, false);
    rule(content, 191);
    m_own = new PlatePickers(m_codes, content, 202);

    CheType1()->setObjectName(QStringLiteral("CheType1"));
    FZJG1()->setObjectName(QStringLiteral("FZJG1"));
    HPHM1()->setObjectName(QStringLiteral("HPHM1"));
    CheType2()->setObjectName(QStringLiteral("CheType2"));
    FZJG2()->setObjectName(QStringLiteral("FZJG2"));
    HPHM2()->setObjectName(QStringLiteral("HPHM2"));
    // Only the own vehicle's pickers get the tags 102 and 103 and new object names; the other
    // vehicle's pickers keep whatever PlatePickers set.
    m_own->typePicker()->setProperty("tag", 102);
    m_own->prefixPicker()->setProperty("tag", 103);
    m_own->typePicker()->setObjectName(QStringLiteral("typePicker2"));
    m_own->prefixPicker()->setObjectName(QStringLiteral("picker20"));
    // The keyboard bar of the other plate's number moves on to the own plate's type. The own
    // number's bar ends editing on the whole view.
    HPHM1()->setInputAccessoryView(VehicleViews::accessoryBar(
        QStringLiteral("下一项"), [this] { CheType2()->becomeFirstResponder(); }));
    HPHM2()->setInputAccessoryView(VehicleViews::accessoryBar(
        QStringLiteral("确定"), [this] { AccountForm::endEditing(view()); }));

    // Both plates start on the first plate type and on the prefix of the session's city.
    m_other->chooseType(0);
    m_own->chooseType(0);
    const QString city = ShareModel::shareInstance()->city();
    QString prefix;
    // Without a session city, the first row of the city table gives the prefix, or none when the
    // table is empty.
    if (NSStringEx::isNullOrEmpty(city)) {
        prefix = m_codes.carCitys().isEmpty() ? QString() : m_codes.carCitys().first().prefixText();
    } else {
        // A city without a prefix row leaves both prefixes for the user to choose.
        prefix = m_codes.searchCurCity(city).value_or(QString());
    }
    // Both plates get the same prefix; an empty one leaves the prefix field for the user to
    // choose.
    m_other->setPrefix(prefix);
    m_own->setPrefix(prefix);

    auto *reportLabel = new QLabel(QStringLiteral("上报位置"), content);
    // The row at y 302 is split into two halves of the width less 20: the label on the left, the
    // link right-aligned on the right.
    const int half = (w - 20) / 2;
    reportLabel->setGeometry(10, 302, half, 30);
    m_locationLink = new TapLabel(content);
    m_locationLink->setObjectName(QStringLiteral("locationLink"));
    m_locationLink->setTextFormat(Qt::RichText);
    m_locationLink->setText(
        QStringLiteral("<span style=\"color: rgb(0, 40, 120); text-decoration: underline;\">"
                       "手动提交定位</span>"));
    m_locationLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_locationLink->setGeometry(10 + half, 302, w - 20 - half, 30);
    // A tap on the link opens the map picker through handleSingleFingerEvent.
    connect(
        m_locationLink, &TapLabel::tapped, this, &CarMovingViewController::handleSingleFingerEvent);

    m_address = new QLabel(content);
    m_address->setObjectName(QStringLiteral("Address"));
    // Plain text, so an address from the map service is never read as markup.
    m_address->setTextFormat(Qt::PlainText);
    m_address->setWordWrap(true);
    m_address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_address->font();
    font.setPixelSize(16);
    m_address->setFont(font);
    m_address->setStyleSheet(QStringLiteral("QLabel { border: 1px solid rgb(204, 204, 204);"
                                            " border-radius: 5px; padding: 0 4px; }"));

    auto *photoLabel = new QLabel(QStringLiteral("上报相片"), content);
    photoLabel->setObjectName(QStringLiteral("photoLabel"));
    // The strip starts empty and reports to this screen as its delegate.
    m_dynamicScrollView = new DynamicScrollView({}, content);
    m_dynamicScrollView->setDelegate(this);
    // Places the photo label and the strip, and sizes the content, below the address, whose height
    // depends on its text.
    layoutBelowAddress();

    // The button is a child of the root view, not of the scroll content, so it stays in place
    // while the form scrolls.
    m_submit = new FilledKvBtn(QStringLiteral("提    交"), FilledKvBtn::gold(), root);
    m_submit->setObjectName(QStringLiteral("submit"));
    QPalette title = m_submit->palette();
    title.setColor(QPalette::ButtonText, Qt::white);
    m_submit->setPalette(title);
    QFont font17 = m_submit->font();
    font17.setPixelSize(17);
    m_submit->setFont(font17);
    connect(m_submit, &KvBtn::clicked, this, &CarMovingViewController::subInformation);
    // The form fills the view above the submit button, which keeps to the bottom.
    followResize(root, [this, root] {
        m_scroll->setGeometry(0, 0, root->width(), root->height() - BottomBarHeight);
        m_submit->setGeometry(0, root->height() - BottomBarHeight, root->width(), BottomBarHeight);
        mapView()->setGeometry(root->rect());
    });
}

void CarMovingViewController::layoutBelowAddress()
{
    QWidget *content = m_scroll->contentView();
    const int w = content->width();
    // The address wraps, so its height is asked for at the width it gets. A text 20 pixels high
    // gives 28 with the padding, raised to the minimum of 40; one of 200 is cut to 120.
    const int textHeight = m_address->heightForWidth(w - 20);
    const int addressHeight = std::clamp(textHeight + 8, 40, 120);
    m_address->setGeometry(10, 342, w - 20, addressHeight);
    // QRect::bottom() is one less than top plus height, hence the +1. An address of 40 at y 342
    // ends at 382, so the label sits at 402, the strip at 452, and the content is 562 high.
    const int photoLabelTop = m_address->geometry().bottom() + 1 + 20;
    content->findChild<QLabel *>(QStringLiteral("photoLabel"))
        ->setGeometry(10, photoLabelTop, w - 20, 30);
    // The strip is fixed at 320 wide, whatever the content's width.
    m_dynamicScrollView->setGeometry(0, photoLabelTop + 30 + 20, 320, 90);
    const int bottom = m_dynamicScrollView->geometry().bottom() + 1 + 20;
    content->resize(w, bottom);
    // The scroll area's content size follows, so every part of the form can be scrolled to.
    m_scroll->setContentSize(QSizeF(w, bottom));
}

void CarMovingViewController::viewDidAppear(bool animated)
{
    BaseMapViewController::viewDidAppear(animated);
    // The map and the search answer this screen only while it is shown; viewDidDisappear clears
    // both.
    mapView()->setDelegate(this);
    search()->setDelegate(this);
}

void CarMovingViewController::viewDidDisappear(bool animated)
{
    BaseMapViewController::viewDidDisappear(animated);
    clearMapView();
    clearSearch();
}

void CarMovingViewController::getUserLocation()
{
    // Sets Follow, animated, only when the map is in another tracking mode.
    mapView()->setShowsUserLocation(true);
    if (mapView()->userTrackingMode() != UserTrackingMode::Follow)
        mapView()->setUserTrackingMode(UserTrackingMode::Follow, true);
}

void CarMovingViewController::mapViewDidUpdateUserLocation(MapView *,
                                                           const MapUserLocation &location,
                                                           bool updatingLocation)
{
    // Each update with a valid location starts a new reverse geocode until a place is known; after
    // that, updates are ignored.
    if (updatingLocation && !m_placeKnown && location.isValid())
        searchReGeocodeWithCoordinate(location.coordinate());
}

void CarMovingViewController::mapViewDidFailToLocateUser(MapView *, const QString &error)
{
    qCInfo(lcCarMoving) << "no location:" << error;
    LocationRefusedAlert::showIfRefused(view());
}

void CarMovingViewController::searchReGeocodeWithCoordinate(const MapCoordinate &coordinate)
{
    // Kept as the map picker's starting point.
    m_tmpcoordinate = coordinate;
    search()->reGeocodeSearch(ReGeocodeSearchRequest::extended(coordinate));
}

void CarMovingViewController::onReGeocodeSearchDone(MapSearch *,
                                                    const ReGeocodeSearchRequest &,
                                                    const ReGeocodeSearchResponse &response)
{
    // Locating ends with the first answer that names a place; a place picked by hand stands.
    if (m_placeKnown || !response.regeocode)
        return;
    // An answer that names nothing leaves locating running, waiting for the next update.
    const QString address = CarMoveForm::locatedAddress(*response.regeocode);
    if (address.isEmpty())
        return;
    setPlace(address, response.regeocode->addressComponent.city);
    // The user's location is hidden once the place is fixed.
    mapView()->setShowsUserLocation(false);
}

void CarMovingViewController::setPlace(const QString &address, const QString &city)
{
    // From here on, geocode answers are ignored, while the map picker can still replace the place.
    m_placeKnown = true;
    m_tmpcity = city;
    m_address->setText(address);
    // The new text may change the address height, so everything below it moves.
    layoutBelowAddress();
}

void CarMovingViewController::selectCarMoved()
{
    // Without a navigation controller, the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new CarMovedViewController, true);
}

void CarMovingViewController::handleSingleFingerEvent()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *picker = new selectMapViewController;
    // The picker opens at the last coordinate sent to the geocoder, or at a default-constructed
    // one if none has been searched yet.
    picker->setCoordinate(m_tmpcoordinate);
    QPointer<CarMovingViewController> self(this);
    picker->setGetAddress([self](const QString &address, const QString &city) {
        if (!self)
            return;
        // The picker's placeholder, or a place the map search could not name, is no address.
        if (!CarMoveForm::isRealAddress(address)) {
            // The place already shown stays as it was.
            NSHelper::showAlertTitle(QStringLiteral("未能获取所选位置的地址，请重新选择。"),
                                     self->view());
            return;
        }
        self->setPlace(address, city);
    });
    nav->pushViewController(picker, true);
}

void CarMovingViewController::addImages()
{
    changeHeader();
}

void CarMovingViewController::changeHeader()
{
    const bool camera = NSHelper::isCameraAvailable();
    // The button order sets the indices. With a camera, 0 is the album, 1 the camera and 2 cancel;
    // without one, 0 is the saved photos album and 1 is cancel. That is why index 1 opens the
    // camera only when there is one.
    QStringList titles{QStringLiteral("从相册选择")};
    if (camera)
        titles << QStringLiteral("拍照");
    titles << QStringLiteral("取消");
    auto *sheet = new ActionSheet(QString(), QString(), QString(), titles);
    QPointer<CarMovingViewController> self(this);
    sheet->show(view(), [self, camera](int index) {
        if (!self)
            return;
        if (index == 0) {
            self->pickPhoto(camera ? ImagePicker::SourceType::PhotoLibrary
                                   : ImagePicker::SourceType::SavedPhotosAlbum);
        } else if (camera && index == 1) {
            self->pickPhoto(ImagePicker::SourceType::Camera);
        }
    });
}

void CarMovingViewController::pickPhoto(ImagePicker::SourceType sourceType)
{
    QPointer<CarMovingViewController> self(this);
    // Only the upright image is used and the picker's own data is ignored; the result is dropped
    // if the screen is gone.
    PhotoPicking::pick(
        this, sourceType, [self](const ImagePicker::PickedImage &, const QImage &upright) {
            // The picture as taken, stood upright.
            if (self)
                self->photoPicked(upright);
        });
}

void CarMovingViewController::photoPicked(const QImage &image)
{
    // A null image adds nothing.
    if (image.isNull())
        return;
    // Named by the moment it was picked; never over a photo already in the list.
    qint64 ms = Environment::current().clock().now().toMSecsSinceEpoch();
    const QStringList &list = ShareModel::shareInstance()->uploadFileList();
    QString name;
    // The name is bumped by one millisecond until it is free: if 5000.png is listed or on disk,
    // 5001.png is tried next.
    do {
        name = QStringLiteral("%1.png").arg(ms++);
    } while (list.contains(name) || QFile::exists(NSHelper::readDocumentsWithFileName(name)));
    // Before saving, the image is compressed to fit the window's width less 40 and its height.
    const QSizeF limit(view()->window()->width() - 40, view()->window()->height());
    // When saving fails, the user is told and the strip is left as it was.
    if (!NSHelper::saveImage(ImageUtil::imageCompress(image, limit), name)) {
        NSHelper::showAlertTitle(QStringLiteral("照片保存失败，请重试。"), view());
        return;
    }
    m_dynamicScrollView->addImageView(name);
}

void CarMovingViewController::showProblem(const CarMoveForm::Problem &problem)
{
    // A toast goes through the one-text showAlertTitle; an alert shows the text as the message,
    // with the button 确定.
    if (problem.kind == CarMoveForm::Problem::Kind::Toast)
        NSHelper::showAlertTitle(problem.text, view());
    else
        NSHelper::showAlertTitle(QString(), problem.text, QStringLiteral("确定"), view());
}

void CarMovingViewController::subInformation()
{
    // While a request is in flight, a new tap does nothing, so no second confirmation opens.
    if (ServiceCall::inFlight(view(), CarMoveApi::call(CarMoveApi::Call::MoveVehicle).path))
        return;
    CarMoveForm::Fields fields;
    fields.networking = ShareModel::shareInstance()->NetWorking();
    // The label's text counts only once a place is fixed. Before that it is sent as empty, and
    // submitProblem answers with the locating alert.
    fields.address = m_placeKnown ? m_address->text() : QString();
    fields.plateType = CheType1()->text();
    fields.prefix = FZJG1()->text();
    fields.number = HPHM1()->text();
    fields.ownNumber = HPHM2()->text();
    // The photo count is taken from the session's upload list, not from the strip.
    fields.photoCount = int(ShareModel::shareInstance()->uploadFileList().size());
    const CarMoveForm::Problem problem = CarMoveForm::submitProblem(fields);
    if (!problem.isNone()) {
        showProblem(problem);
        return;
    }
    QPointer<CarMovingViewController> self(this);
    AlertView::show(
        QString(),
        QStringLiteral("确认提交挪车？"),
        QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [self](int index) {
            // Only index 1 starts the send; the code takes that index as 确定.
            if (self && index == 1)
                self->startSubInformation();
        },
        view());
}

void CarMovingViewController::startSubInformation()
{
    // Checked again, since another send may have started between the alert and the tap.
    if (ServiceCall::inFlight(view(), CarMoveApi::call(CarMoveApi::Call::MoveVehicle).path))
        return;
    // One photo goes: the one added first (the list keeps the order of adding, whatever
    // order the strip shows). A photo whose file is gone cannot be sent: it leaves the strip.
    const QStringList &photos = ShareModel::shareInstance()->uploadFileList();
    // The form's test already asked for a photo; if the list has emptied since then, the send ends
    // quietly.
    if (photos.isEmpty())
        return;
    const QString photo = photos.first();
    if (!QFile::exists(NSHelper::readDocumentsWithFileName(photo))) {
        m_dynamicScrollView->removeImageNamed(photo);
        NSHelper::showAlertTitle(QString(),
                                 QStringLiteral("部分照片已不存在，请重新添加后再提交。"),
                                 QStringLiteral("确定"),
                                 view());
        return;
    }
    // The event is counted only once the photo is known to exist.
    AnalyticsService::event(QStringLiteral("move_vehicle"));

    ShareModel *session = ShareModel::shareInstance();
    CarMoveForm::Request request;
    request.address = m_address->text();
    request.mobile = session->mobile();
    // The plate types are sent as the chosen type's dm_code, or empty when none is chosen, whereas
    // the form's test looked at the field's text.
    request.plateType = m_other->vehicleType() ? m_other->vehicleType()->dm_code : QString();
    request.ownPlateType = m_own->vehicleType() ? m_own->vehicleType()->dm_code : QString();
    request.prefix = FZJG1()->text();
    request.number = HPHM1()->text();
    request.ownPrefix = FZJG2()->text();
    request.ownNumber = HPHM2()->text();
    // The city of the fixed place; it is empty if that place gave no city.
    request.city = m_tmpcity;
    request.userId = session->muserid();

    qCInfo(lcCarMoving) << "sending the move-my-car request";

    // A refusal and a failure show in an alert of this screen.
    QPointer<CarMovingViewController> self(this);
    // The photo goes by its file name; the overlay and the one-at-a-time rule come from the call's
    // table row.
    CarMoveApi::requestMove(
        view(),
        request,
        photo,
        [self] {
            if (!self)
                return;
            qCInfo(lcCarMoving) << "move-my-car request sent";
            NSHelper::showAlertTitle(QString(),
                                     QStringLiteral("短信已发送至车主，请耐心等待！"),
                                     QStringLiteral("确定"),
                                     self->view());
            // After a send, the plate numbers and the photos are cleared; the types, the prefixes
            // and the place stay for a next request.
            self->HPHM1()->setText(QString());
            self->HPHM2()->setText(QString());
            self->m_dynamicScrollView->removeAllImage();
        },
        [self](const ServiceResult &result) {
            // Logged before the guard, so a failure is recorded even when the screen is gone.
            qCInfo(lcCarMoving) << "move-my-car request not sent; errCode" << result.errCode;
            // A NoNetwork result gets no alert from this screen.
            if (!self || result.kind == ServiceResult::NoNetwork)
                return;
            // A refusal shows the server's own message when it has one. Any other failure, or a
            // refusal without a message, shows the generic server error text.
            const bool refused
                = result.kind == ServiceResult::Refused && !NSStringEx::isNullOrEmpty(result.msg);
            NSHelper::showAlertTitle(QString(),
                                     refused ? result.msg : ServiceCall::serverErrorText(),
                                     QStringLiteral("确定"),
                                     self->view());
        });
}
