/*
 * Lets the user pick a place by moving the map under a fixed pin. Each change of the map's region
 * reverse-geocodes the map point under the pin's tip, and the newest answer fills the address
 * label and the city. viewDidLoad makes the map and the search, sets the controller as the
 * delegate of both, and builds the pin, the follow button and the label before handing layout to
 * followResize. Confirming passes the label's text and the city to m_getAddress once, then pops
 * the screen.
 */
#include "selectmapviewcontroller.h"

#include "carmoveform.h"
#include "carmovinglog.h"
#include "resizefollower.h"

#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/viewhelpers.h"

#include <QLabel>
#include <QPainter>

selectMapViewController::selectMapViewController(QObject *parent)
    : ViewController(parent)
{}

selectMapViewController::~selectMapViewController()
{
    // No late answer reaches a screen that is gone.
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
    if (m_search) {
        m_search->setDelegate(nullptr);
        m_search->cancelAllRequests();
    }
}

MapView *selectMapViewController::mapView()
{
    // Made on first use, with no parent until viewDidLoad puts it in the root view.
    if (!m_mapView)
        m_mapView = new MapView;
    return m_mapView;
}

MapSearch *selectMapViewController::search()
{
    // A child of the controller, so it goes when the controller does.
    if (!m_search)
        m_search = new MapSearch(this);
    return m_search;
}

void selectMapViewController::viewDidLoad()
{
    QWidget *root = view();
    // Cleared on each load: a confirm before any answer reports an empty city.
    m_city = QString();

    MapView *map = mapView();
    map->setParent(root);
    // Only a first size; layoutViews sets it again on every resize.
    map->setGeometry(root->rect());
    map->setDelegate(this);
    map->show();
    search()->setDelegate(this);
    map->setShowsScale(true);

    navigationItem()->setRightBarButtonItem(new BarButtonItem(
        QStringLiteral("确定"),
        BarButtonItem::Style::Done,
        [this] { confirm(); },
        navigationItem()));

    const QPixmap pinImage = ImageUtil::pixmapNamed(QStringLiteral("Location"));
    m_backimage = new ImageView(pinImage, root);
    m_backimage->setObjectName(QStringLiteral("pin"));
    m_backimage->setContentMode(ImageView::ContentMode::AspectFill);
    // The size in logical pixels: a picture 60x80 pixels at ratio 2 lays out at 30x40.
    m_backimage->resize((pinImage.size() / pinImage.devicePixelRatio()));
    // Touches pass through the pin, so dragging over it still moves the map.
    m_backimage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backimage->show();

    m_followButton = new KvBtn(root);
    m_followButton->setObjectName(QStringLiteral("followButton"));
    // The arrow drawn over its rounded background, as one picture.
    QPixmap face(QSize(60, 60));
    face.fill(Qt::transparent);
    {
        // The painter is scoped so that it finishes before the pixmap is given its ratio and made
        // an icon.
        QPainter p(&face);
        p.drawPixmap(face.rect(), ImageUtil::pixmapNamed(QStringLiteral("loaction_background")));
        p.drawPixmap(QRect(10, 10, 40, 40),
                     ImageUtil::pixmapNamed(QStringLiteral("location_user")));
    }
    // At ratio 2 the 60x60 face shows as 30x30, the icon's size; the 40x40 arrow shows as 20x20,
    // inset 5.
    face.setDevicePixelRatio(2.0);
    m_followButton->setIcon(QIcon(face));
    m_followButton->setIconSize(QSize(30, 30));
    connect(m_followButton, &KvBtn::clicked, this, &selectMapViewController::startFollowing);
    m_followButton->show();

    // Plain text, so an address is never read as markup.
    m_label = new QLabel(CarMoveForm::placeholderAddress(), root);
    m_label->setObjectName(QStringLiteral("addressLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 204);"
                                          " border-radius: 3px; padding: 0 6px; }"));
    m_label->show();
    // Runs layoutViews at once, so the pin, button and label must all exist before this call.
    followResize(root, [this] { layoutViews(); });

    map->setCenterCoordinate(m_coordinate, true);
    map->setZoomLevel(ZoomLevel, true);
}

QPointF selectMapViewController::pinPoint() const
{
    if (!m_backimage)
        return {};
    const QRect pin = m_backimage->geometry();
    // The pin's tip: the middle of its bottom edge. A pin at (100, 50) sized 30x40 gives (114.5,
    // 90).
    return QPointF(pin.center().x() + 0.5, pin.top() + pin.height());
}

void selectMapViewController::startFollowing()
{
    qCInfo(lcCarMoving) << "进入跟随态";
    mapView()->setShowsUserLocation(true);
    // Shows the user's position and keeps the map centred on it, without animation.
    mapView()->setUserTrackingMode(UserTrackingMode::Follow, false);
}

void selectMapViewController::confirm()
{
    // A second tap does nothing: the address is handed over and the screen popped only once.
    if (m_confirmed)
        return;
    m_confirmed = true;
    // The label may still hold the placeholder when no look-up has answered yet.
    if (m_getAddress)
        m_getAddress(m_label ? m_label->text() : CarMoveForm::placeholderAddress(), m_city);
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void selectMapViewController::mapViewRegionDidChange(MapView *, bool)
{
    // Every region change starts a new look-up.
    delAddress();
}

void selectMapViewController::delAddress()
{
    // Before the map exists there is no point to look up.
    if (!m_mapView)
        return;
    // The point in the map's own coordinates.
    const QPointF point = m_mapView->mapFrom(view(), pinPoint());
    // pinPoint is in the root view's coordinates; mapFrom moves it into the map's, and
    // convertPoint turns that into a coordinate.
    searchReGeocodeWithCoordinate(m_mapView->convertPoint(point));
}

void selectMapViewController::searchReGeocodeWithCoordinate(const MapCoordinate &coordinate)
{
    // Only the newest request counts: onReGeocodeSearchDone drops answers for any other
    // coordinate.
    m_lastAsked = coordinate;
    search()->reGeocodeSearch(ReGeocodeSearchRequest::extended(coordinate));
}

void selectMapViewController::onReGeocodeSearchDone(MapSearch *,
                                                    const ReGeocodeSearchRequest &request,
                                                    const ReGeocodeSearchResponse &response)
{
    // The map has moved on since this look-up: its answer would name another place.
    if (!(request.location == m_lastAsked) || !response.regeocode || !m_label
        || response.regeocode->formattedAddress.trimmed().isEmpty())
        return;
    // An empty or missing address keeps the earlier text and city.
    m_label->setText(response.regeocode->formattedAddress);
    m_city = response.regeocode->addressComponent.city;
    qCDebug(lcCarMoving) << "picked place in" << m_city;
    // The new text changes the label's size.
    placeLabel();
}

void selectMapViewController::layoutViews()
{
    QWidget *root = view();
    m_mapView->setGeometry(root->rect());
    // The pin's centre one pin height above the view's centre.
    const QSize pin = m_backimage->size();
    // With a 400x600 view and a 30x40 pin: x = 200 - 15 = 185, y = 300 - 60 = 240, so the pin's
    // centre is at 260, 40 above 300.
    m_backimage->move(root->width() / 2 - pin.width() / 2,
                      root->height() / 2 - pin.height() * 3 / 2);
    // A 30x30 button 15 in from the map's left edge. With the map at y 0 and 600 high, bottom() is
    // 599, so y = 600 - 60 = 540 and the button ends 30 above the map's edge.
    m_followButton->setGeometry(
        m_mapView->x() + 15, m_mapView->geometry().bottom() + 1 - 30 - 30, 30, 30);
    // The scale beside the follow button, clear of it.
    m_mapView->setScaleOrigin(QPoint(55, m_mapView->height() - 30 - 26));
    // The label sits above the pin, so it is placed after the pin has moved.
    placeLabel();
}

void selectMapViewController::placeLabel()
{
    // At most 280 wide, at least 35 high, its bottom 10 above the pin.
    const int width = std::min(280, m_label->fontMetrics().horizontalAdvance(m_label->text()) + 16);
    const int height = std::max(35, m_label->heightForWidth(width));
    // Centred across the view: a 400-wide view and a 280-wide label give x 60; a pin top at 240
    // and a height of 35 give y 195.
    m_label->setGeometry(
        (view()->width() - width) / 2, m_backimage->geometry().top() - 10 - height, width, height);
}
