#include "carmovetesting.h"
#include "testmain.h"

#include "carmove/selectmapviewcontroller.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"

#include <QUrlQuery>

// The map address picker: where it opens, the look-up of the point under the pin as the map
// comes to rest, answers that come too late, and the hand-back.
class TestSelectMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensAtTheCoordinateAndLooksUpThePin();
    void draggingNamesThePlaceUnderThePin();
    void lateAnswerIsDropped();
    void backButtonHandsNothingBack();

private:
    selectMapViewController *open(const MapCoordinate &at);
    int lookUps() const;
    QUrlQuery lastLookUp() const;

    std::unique_ptr<CarMoveWorld> m_world;
    int m_calls = 0;
    QString m_address;
    QString m_city;
};

void TestSelectMap::init()
{
    m_world = std::make_unique<CarMoveWorld>();
    m_calls = 0;
    m_address.clear();
    m_city.clear();
}

void TestSelectMap::cleanup()
{
    m_world.reset();
}

selectMapViewController *TestSelectMap::open(const MapCoordinate &at)
{
    auto *picker = new selectMapViewController;
    picker->setCoordinate(at);
    picker->setGetAddress([this](const QString &address, const QString &city) {
        ++m_calls;
        m_address = address;
        m_city = city;
    });
    m_world->push(picker);
    m_world->settle();
    return picker;
}

int TestSelectMap::lookUps() const
{
    int count = 0;
    for (const SentRequest &r : m_world->env->sent())
        count += r.path.endsWith(QStringLiteral("/maps/search/regeo")) ? 1 : 0;
    return count;
}

QUrlQuery TestSelectMap::lastLookUp() const
{
    const QList<SentRequest> &all = m_world->env->sent();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->path.endsWith(QStringLiteral("/maps/search/regeo")))
            return QUrlQuery(it->url);
    }
    return {};
}

void TestSelectMap::opensAtTheCoordinateAndLooksUpThePin()
{
    selectMapViewController *picker = open({0, 0});
    QCOMPARE(picker->mapView()->centerCoordinate(), (MapCoordinate{0, 0}));
    QCOMPARE(picker->mapView()->zoomLevel(), selectMapViewController::ZoomLevel);
    QCOMPARE(picker->label()->text(), QStringLiteral("地址"));
    // The pin stands one pin height above the centre; the place is under its bottom centre.
    const QRect pin = picker->pin()->geometry();
    QVERIFY(qAbs(pin.top() + pin.height() / 2.0 - (picker->view()->height() / 2.0 - pin.height()))
            <= 1);
    QVERIFY(qAbs(pin.left() + pin.width() / 2.0 - picker->view()->width() / 2.0) <= 1);
    QVERIFY(picker->label()->geometry().bottom() < pin.top());
    QCOMPARE(picker->followButton()->geometry(), QRect(15, picker->view()->height() - 60, 30, 30));

    // The first centring looks up the point under the pin: a little north of the centre.
    QVERIFY(lookUps() >= 1);
    const QUrlQuery query = lastLookUp();
    const MapCoordinate asked{query.queryItemValue(QStringLiteral("latitude")).toDouble(),
                              query.queryItemValue(QStringLiteral("longitude")).toDouble()};
    const MapCoordinate expected = picker->mapView()->convertPoint(
        picker->mapView()->mapFrom(picker->view(), picker->pinPoint()));
    QVERIFY(qAbs(asked.latitude - expected.latitude) < 1e-5);
    QVERIFY(asked.latitude > 0);
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);

    // Nothing is known out at sea: "确定" hands back the placeholder and no city.
    QCOMPARE(picker->label()->text(), QStringLiteral("地址"));
    picker->confirm();
    m_world->settle();
    QCOMPARE(m_calls, 1);
    QCOMPARE(m_address, QStringLiteral("地址"));
    QVERIFY(m_city.isEmpty());
    QCOMPARE(m_world->top<ViewController>(), m_world->home);
}

void TestSelectMap::draggingNamesThePlaceUnderThePin()
{
    selectMapViewController *picker = open(bureauPlace());
    QTRY_COMPARE(picker->city(), QStringLiteral("澜州市"));
    const QString before = picker->label()->text();
    QVERIFY(before.startsWith(QStringLiteral("澜禾省澜州市")));
    saveScreenshot(Application::shared().window(), QStringLiteral("carmove_mappicker"));

    // Drag the map far east, into the other district, and let it rest.
    MapView *map = picker->mapView();
    map->setZoomLevel(13);
    m_world->settle(0);
    const int asked = lookUps();
    m_world->env->drag(map, QPoint(300, 300), QPoint(20, 300), 8, 16);
    m_world->settle(0);
    QVERIFY(lookUps() > asked);
    QTRY_VERIFY(picker->label()->text().contains(QStringLiteral("澜东区")));
    const QString shown = picker->label()->text();
    picker->confirm();
    m_world->settle();
    QCOMPARE(m_calls, 1);
    QCOMPARE(m_address, shown);
    QCOMPARE(m_city, QStringLiteral("澜州市"));
}

void TestSelectMap::lateAnswerIsDropped()
{
    selectMapViewController *picker = open(bureauPlace());
    QTRY_COMPARE(picker->city(), QStringLiteral("澜州市"));
    const QString shown = picker->label()->text();
    // An answer for a place the map has since left.
    ReGeocodeSearchRequest old;
    old.location = {25.811, 123.441};
    MapReGeocode elsewhere;
    elsewhere.formattedAddress = QStringLiteral("澜禾省澜州市澜东区");
    elsewhere.addressComponent.city = QStringLiteral("别的市");
    picker->onReGeocodeSearchDone(picker->search(), old, {elsewhere});
    QCOMPARE(picker->label()->text(), shown);
    QCOMPARE(picker->city(), QStringLiteral("澜州市"));
}

void TestSelectMap::backButtonHandsNothingBack()
{
    selectMapViewController *picker = open(bureauPlace());
    QPointer<selectMapViewController> gone(picker);
    m_world->nav->popViewController(false);
    m_world->settle();
    QCOMPARE(m_calls, 0);
    QVERIFY(!gone);
    // Answers still on their way reach nothing.
    QVERIFY(m_world->env->waitForReplies());
    m_world->settle(0);

    // Without a block, "确定" only closes the screen.
    auto *bare = new selectMapViewController;
    m_world->push(bare);
    bare->confirm();
    m_world->settle();
    QCOMPARE(m_world->top<ViewController>(), m_world->home);
}

ZOR_TEST_MAIN(TestSelectMap)
#include "tst_selectmap.moc"
