/*
 * The user centre screen: a grouped table of eight rows, built from the static `rows()` table,
 * under a header with the avatar, name, mobile number and certification line. `viewDidLoad` builds
 * the table and the header once, and every `viewDidAppear` refills the header from the
 * `ShareModel` session. A row tap goes through `openRow`, which checks the network, then either
 * starts the avatar change or creates the registered screen and pushes it. The avatar change runs
 * through these steps in order: action sheet, `pickerSource`, `pickPhoto`, `showCropper`,
 * `imageCropperDidFinish`, `uploadAvatar`. Each asynchronous step holds the controller by
 * `QPointer` and does nothing once it is gone.
 */
#include "myzorviewcontroller.h"

#include "cardforms.h"
#include "usercentreapi.h"
#include "usercentrelog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "shell/zorcell.h"
#include "vehicles/mycarviewcontroller.h"

#include "platform/system/screenregistry.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewhelpers.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>

namespace {
// The header is 200 high, and the strip takes its bottom 40 (y 160 to 200).
constexpr int ZorHeaderHeight = 200;
constexpr int AvatarSide = 90;
constexpr int StripHeight = 40;

// One table row: `screen` is the name given to `ScreenRegistry::create`, and a `needsNetwork` row
// opens only while the session reports networking.
struct Row
{
    QString title;
    QString screen; // registered class name; empty: the avatar change
    bool needsNetwork;
};

// Built once on first use, and the order is the row order. `openRow` picks titles by index 1 and
// 5, and the empty `screen` at index 6 means the avatar change, so reordering needs those updated
// too.
const QList<Row> &rows()
{
    static const QList<Row> table = {
        {QStringLiteral("我的车辆"), QStringLiteral("MyCarViewController"), false},
        {QStringLiteral("我的证件"), QStringLiteral("MyCardViewController"), false},
        {QStringLiteral("我的业务"), QStringLiteral("WoYwViewController"), false},
        {QStringLiteral("我的预约"), QStringLiteral("MyYuYueViewController"), false},
        {QStringLiteral("消息中心"), QStringLiteral("NotificationCenterViewController"), false},
        {QStringLiteral("修改密码"), QStringLiteral("ChangePWDViewController"), true},
        {QStringLiteral("修改头像"), QString(), true},
        {QStringLiteral("修改电话"), QStringLiteral("ZORPhoneViewController"), true},
    };
    return table;
}

// The same name is removed, written and uploaded, so all three steps touch one file in the
// documents folder.
QString avatarFileName()
{
    return QStringLiteral("header.png");
}
} // namespace

MyZORViewController::MyZORViewController(QObject *parent)
    : BaseViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("MyZORView"));
}

QStringList MyZORViewController::rowTitles()
{
    QStringList titles;
    for (const Row &row : rows())
        titles << row.title;
    return titles;
}

// Matches the titles `changeHeader` builds. With a camera, button 0 is the library, 1 the camera
// and 2 "取消", which gives none. Without one, 0 is the saved album and 1 "取消" gives none. Any other
// index, negative included, gives none.
std::optional<ImagePicker::SourceType> MyZORViewController::pickerSource(bool cameraAvailable,
                                                                         int index)
{
    using Source = ImagePicker::SourceType;
    if (cameraAvailable) {
        if (index == 0)
            return Source::PhotoLibrary;
        if (index == 1)
            return Source::Camera;
        return std::nullopt;
    }
    if (index == 0)
        return Source::SavedPhotosAlbum;
    return std::nullopt;
}

void MyZORViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的众安行"));
    setGestureProtected(true);
    AnalyticsService::event(QStringLiteral("mine_zor"));

    m_tableview = new TableView(TableView::Style::Grouped, view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    m_tableview->setBackgroundColor(QColor::fromRgbF(0.965f, 0.965f, 0.965f));
    m_tableview->setRowHeight(50);
    m_tableview->setSectionHeaderHeight(0);
    m_tableview->setSectionFooterHeight(0.1);
    m_tableview->setGeometry(view()->rect());
    m_tableview->setTableHeaderView(Headerview());
    m_tableview->setTableFooterView(new QWidget);
    const QString identifier = QStringLiteral("Cell");
    m_tableview->registerCell(identifier, [identifier] {
        auto *cell = new ZORcell(TableViewCell::Style::Default, identifier);
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        cell->setAccessoryView(
            new ImageView(ImageUtil::pixmapNamed(QStringLiteral("orange_toright"))));
        return cell;
    });
    m_tableview->useBlocksForDataSource()
        .onNumberOfRowsInSection([](TableView *, int) { return int(rows().size()); })
        .onCellForRowAtIndexPath([identifier](TableView *table,
                                              const IndexPath &indexPath) -> TableViewCell * {
            auto *cell = static_cast<ZORcell *>(table->dequeueReusableCell(identifier, indexPath));
            // New or reused, the cell says the title of the row it stands at.
            cell->setTitle(rows().value(indexPath.row).title);
            return cell;
        });
    m_tableview->useBlocksForDelegate().onDidSelectRowAtIndexPath(
        [this](TableView *table, const IndexPath &indexPath) {
            table->deselectRow(indexPath, true);
            openRow(indexPath.row);
        });
    m_tableview->show();
    m_tableview->reloadData();
    // Lets `eventFilter` keep the table the size of the view on every resize.
    view()->installEventFilter(this);
}

// Built on the first call only, and later calls return the same widget. The width comes from the
// table once it exists. With `w` = 375: the avatar is at x 142, y 10 to 99. Since `bottom()` is
// top + height − 1, the name sits at y 105 to 124 and the mobile number at y 130 to 149, above the
// strip at y 160.
QWidget *MyZORViewController::Headerview()
{
    if (m_header)
        return m_header;
    const int w = m_tableview ? m_tableview->width() : view()->width();
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("Headerview"));
    m_header->resize(w, ZorHeaderHeight);

    m_userImage = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("header")), m_header);
    m_userImage->setObjectName(QStringLiteral("userImage"));
    m_userImage->setContentMode(ImageView::ContentMode::AspectFill);
    m_userImage->setGeometry((w - AvatarSide) / 2, 10, AvatarSide, AvatarSide);
    // A circle, as a corner radius of half the side clips it.
    m_userImage->setCornerRadius(AvatarSide / 2.0);
    // A tap on the avatar starts the same change as the "修改头像" row.
    auto *tap = new TapGestureRecognizer(this);
    tap->addAction([this](GestureRecognizer *) { changeHeader(); });
    tap->attach(m_userImage);

    // A 10 margin on each side.
    const int textWidth = w - 20;
    // Centred lines that end in "…" when too long, rather than losing both ends.
    m_userName = new TruncatingLabel(m_header);
    m_userName->setText(QStringLiteral("暂无数据"));
    m_userName->setObjectName(QStringLiteral("userName"));
    m_userName->setAlignment(Qt::AlignCenter);
    m_userName->setGeometry(
        (w - textWidth) / 2, m_userImage->geometry().bottom() + 1 + 5, textWidth, 20);
    m_mobile = new TruncatingLabel(m_header);
    m_mobile->setText(QStringLiteral("暂无数据"));
    m_mobile->setObjectName(QStringLiteral("mobile"));
    m_mobile->setAlignment(Qt::AlignCenter);
    m_mobile->setGeometry(
        (w - textWidth) / 2, m_userName->geometry().bottom() + 1 + 5, textWidth, 20);

    m_strip = new QWidget(m_header);
    m_strip->setObjectName(QStringLiteral("certificationStrip"));
    m_strip->setAttribute(Qt::WA_StyledBackground);
    m_strip->setStyleSheet(QStringLiteral("#certificationStrip { background: rgb(255, 190, 0); }"));
    m_strip->setGeometry(0, ZorHeaderHeight - StripHeight, w, StripHeight);
    m_textfield = new TextField(m_strip);
    m_textfield->setObjectName(QStringLiteral("textfield"));
    // The field only displays the line: it takes no focus or typing, and taps pass through it.
    m_textfield->setReadOnly(true);
    m_textfield->setFocusPolicy(Qt::NoFocus);
    m_textfield->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textfield->setFrame(false);
    m_textfield->setStyleSheet(
        QStringLiteral("TextField { color: white; background: transparent; border: none; }"));
    auto *icon = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("mine_shenfenzheng")));
    icon->setContentMode(ImageView::ContentMode::AspectFit);
    icon->setFixedSize(20, 20);
    m_textfield->setLeftView(icon);
    m_textfield->setText(QStringLiteral("暂无数据"));
    placeCertificationLine();
    return m_header;
}

// The width depends on the text, so this must run after each `setText` of the field. For example,
// a text advance of 100 in a 375-wide strip gives width 20 + 100 + 12 = 132, at x (375 − 132) / 2
// = 121. A longer text is capped at the strip width.
void MyZORViewController::placeCertificationLine()
{
    // As wide as the icon and the text, centred in the strip, as high as the strip.
    const int width
        = qMin(m_strip->width(),
               20 + m_textfield->fontMetrics().horizontalAdvance(m_textfield->text()) + 12);
    m_textfield->setGeometry((m_strip->width() - width) / 2, 0, width, StripHeight);
}

// Reacts only to resizes of the loaded view once the table exists, and always passes the event on.
bool MyZORViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableview && isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        m_tableview->setGeometry(view()->rect());
    return BaseViewController::eventFilter(watched, event);
}

void MyZORViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    fillHeader();
}

// Reads the session on each appearance, so changes made in the pushed screens show on return.
// Without an image address, `login_user` is shown.
void MyZORViewController::fillHeader()
{
    ShareModel *session = ShareModel::shareInstance();
    m_userImage->setImageUrl(QUrl(session->img()),
                             ImageUtil::pixmapNamed(QStringLiteral("login_user")));
    m_userName->setText(session->username());
    m_mobile->setText(session->mobile());
    m_textfield->setText(CardForms::certificationLine(session->auth_status(), session->idNum()));
    placeCertificationLine();
}

// Indexes outside the table are ignored. The back button is set before the checks, so it is set
// even when nothing opens. Rows 5 to 7 need the network, and row 6 opens the avatar sheet instead
// of a screen.
void MyZORViewController::openRow(int index)
{
    if (index < 0 || index >= rows().size())
        return;
    // Screens shown above the user centre get a back button without text.
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
    const Row &row = rows().at(index);
    if (row.needsNetwork && !ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    if (row.screen.isEmpty()) {
        changeHeader();
        return;
    }
    // A screen another area has not registered yet opens nothing.
    ViewController *screen = ScreenRegistry::create(row.screen);
    NavigationController *nav = navigationController();
    // A screen created without a navigation controller to push it onto is deleted here rather than
    // left unowned.
    if (!screen || !nav) {
        qCInfo(lcUserCentre) << "no screen for" << row.title;
        delete screen;
        return;
    }
    if (auto *cars = qobject_cast<MyCarViewController *>(screen))
        cars->setMyzor(QStringLiteral("MyZOR"));
    else if (index == 1)
        screen->setTitle(QStringLiteral("我的证件"));
    else if (index == 5)
        screen->setTitle(QStringLiteral("修改密码")); // this title gives the change form
    nav->pushViewController(screen, true);
}

void MyZORViewController::changeHeader()
{
    // `camera` is captured in the callback, so index mapping uses the same camera answer as the
    // titles shown.
    const bool camera = ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera);
    QStringList titles{QStringLiteral("从相册选择")};
    if (camera)
        titles << QStringLiteral("拍照");
    // "取消" is an ordinary last button here.
    titles << QStringLiteral("取消");
    auto *sheet = new ActionSheet(QString(), QString(), QString(), titles);
    QPointer<MyZORViewController> self(this);
    // The sheet can outlive the controller: the guard then drops the choice, and a nullopt source
    // (取消) does nothing.
    sheet->show(view(), [self, camera](int index) {
        const std::optional<ImagePicker::SourceType> source = pickerSource(camera, index);
        if (self && source)
            self->pickPhoto(*source);
    });
}

void MyZORViewController::pickPhoto(ImagePicker::SourceType source)
{
    ImagePicker *picker = ImagePicker::create(this);
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    QPointer<MyZORViewController> self(this);
    // The picker lies over the window rather than being presented as a screen, so its closing
    // runs no viewDidAppear of ours; the centre comes back into view all the same and fills
    // its header again: a picture whose upload failed gives way to the avatar the session
    // keeps. (The cropper is a presented screen: viewDidAppear refills after it.)
    picker->onFinishPicking = [self](ImagePicker *p, const ImagePicker::PickedImage &picked) {
        // The unedited picture, upright as the camera or the file says.
        const QImage image = ImageUtil::fixOrientation(picked.originalImage, picked.orientation);
        // The picker is deleted only after its dismissal has finished, not while it is still
        // running the callback.
        p->dismiss(true, [self, p, image] {
            p->deleteLater();
            if (!self)
                return;
            self->fillHeader();
            self->showCropper(image);
        });
    };
    picker->onCancel = [self](ImagePicker *p) {
        p->dismiss(true, [self, p] {
            p->deleteLater();
            if (self)
                self->fillHeader();
        });
    };
    picker->present(view(), true);
}

// A square crop the width of the view, placed 100 from the top. This controller receives the
// finish or cancel.
void MyZORViewController::showCropper(const QImage &image)
{
    const qreal side = view()->width();
    auto *cropper = new ImageCropViewController(image, QRectF(0, 100, side, side), 3);
    cropper->setDelegate(this);
    present(cropper, true);
}

void MyZORViewController::imageCropperDidFinish(ImageCropViewController *cropper,
                                                const QImage &image)
{
    AnalyticsService::event(QStringLiteral("change_acatar"));
    QPointer<MyZORViewController> self(this);
    // The upload starts only after the cropper is gone, and only if this controller still exists.
    cropper->dismiss(false, [self, image] {
        if (self)
            self->uploadAvatar(image);
    });
}

void MyZORViewController::imageCropperDidCancel(ImageCropViewController *cropper)
{
    cropper->dismiss(false);
}

void MyZORViewController::uploadAvatar(const QImage &image)
{
    // The cropped picture shows at once, before any upload, and stays until the header is filled
    // again.
    m_userImage->setImage(QPixmap::fromImage(image));
    const QImage sent = ImageUtil::imageCompress(image, CardForms::avatarLimit());
    // Without the new file the upload would send the one written for the last avatar.
    QFile::remove(NSHelper::readDocumentsWithFileName(avatarFileName()));
    // If the file can't be written, the user is told and nothing is sent.
    if (!NSHelper::saveImage(sent, avatarFileName())) {
        qCWarning(lcUserCentre) << "avatar file not written";
        NSHelper::showAlertTitle(QStringLiteral("头像保存失败，请稍后再试。"), view());
        return;
    }
    QPointer<MyZORViewController> self(this);
    // The session's new address is set by the service call itself (see
    // `UserCentreApi::uploadAvatar`). Here, only the success message depends on the controller
    // still existing.
    UserCentreApi::uploadAvatar(
        view(),
        ShareModel::shareInstance()->muserid(),
        avatarFileName(),
        [self] {
            // The session has the new address: the next filling of the header loads it.
            if (self)
                NSHelper::showAlertTitle(QStringLiteral("头像上传成功"), self->view());
        },
        [](const ServiceResult &result) {
            // A failed upload is only logged, and the user sees no message.
            qCInfo(lcUserCentre) << "avatar not uploaded; errCode" << result.errCode;
        });
}
