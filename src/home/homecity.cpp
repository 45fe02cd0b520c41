/*
 * Keeps the home screen's city in step with the user's pick and the device's location. The list of
 * cities comes from the reference database. A pick from the pop-over, or an answer to the switch
 * question, goes through apply. apply writes the GUID before the name into the session and saves
 * both when asked. Locating runs from startLocating to locationUpdated, which asks for a reverse
 * geocode, then to answerArrived, where CitySwitch::decide turns the located city into one action.
 * The pop-over and alerts are held by QPointer and dismissed when this object goes.
 */
#include "homecity.h"

#include "homelocation.h"
#include "homepushtags.h"
#include "homerules.h"
#include "newslog.h"

#include "core/db/referencedatabase.h"
#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/userdefaults.h"
#include "shell/locationrefusedalert.h"

#include <QWidget>

namespace {

// The saved city and GUID are read and written here under the SessionKeys names.
UserDefaults &cityDefaults()
{
    return Environment::current().userDefaults();
}

// The GUID of a city of the city table; a null text when the table has no such city.
QString guidOfCity(const QString &name)
{
    // A failed lookup and a missing city both give a null text, so callers test only isEmpty.
    const DbResult<QString> guid = ReferenceDatabase().cityGuid(name);
    return guid.ok() ? guid.value() : QString();
}

} // namespace

HomeCity::HomeCity(QWidget *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{}

// The pop-over is dismissed without its animation (false); open alerts are dismissed too, so none
// outlives the screen.
HomeCity::~HomeCity()
{
    if (m_popover)
        m_popover->dismiss(false);
    // Either pointer is null once its alert has gone, so each is tested before use.
    for (AlertView *alert : {m_suggestion.data(), m_locationAlert.data()}) {
        if (alert)
            alert->dismiss();
    }
}

void HomeCity::loadCities()
{
    // On a failed read the previous list stays, and choose keeps taking indices into it.
    const DbResult<QList<CurCity>> cities = ReferenceDatabase().cities();
    if (!cities.ok()) {
        qCWarning(lcNews) << "数据库打开失败";
        return;
    }
    m_cityList = cities.value();
}

void HomeCity::toggleList(const QPoint &anchor)
{
    // A second tap on the anchor closes the open list instead of stacking another.
    if (m_popover && m_popover->isShow()) {
        m_popover->dismiss(true);
        return;
    }
    QStringList names;
    for (const CurCity &city : std::as_const(m_cityList))
        names << city.name;
    auto *pop = new PopoverView(anchor, names);
    // The pop-over can outlive this object, so the row callback checks it is still alive before
    // choosing.
    QPointer<HomeCity> self(this);
    pop->setSelectRowAtIndex([self](int row) {
        if (self)
            self->choose(row);
    });
    m_popover = pop;
    pop->show();
}

void HomeCity::choose(int index)
{
    // Rows come from the list as the pop-over was built; one out of range is ignored.
    if (index < 0 || index >= m_cityList.size())
        return;
    const CurCity city = m_cityList.at(index);
    ShareModel::shareInstance()->setWarning(true);
    // Also when it is the city shown: the tag may still be another's (the capital's, set at
    // launch, for a user whose saved city is not the capital).
    apply(city.name, city.GUID, true, Tag::Always);
}

// Example: a pick of the shown city with Tag::Always sets nothing new but registers the tag again;
// a located switch to it changes nothing.
void HomeCity::apply(const QString &name, const QString &guid, bool persist, Tag tag)
{
    ShareModel *session = ShareModel::shareInstance();
    if (persist) {
        cityDefaults().setValue(SessionKeys::defaultAddress, name);
        cityDefaults().setValue(SessionKeys::defaultGUID, guid);
        cityDefaults().synchronize();
    }
    // Taken before setCity, otherwise it would always read false.
    const bool changed = session->city() != name;
    // The GUID first: whoever hears of the new city reads its GUID.
    session->setGUID(guid);
    session->setCity(name);
    if (changed || tag == Tag::Always)
        HomePushTags::registerCity(name);
}

void HomeCity::startLocating(MapView *map)
{
    HomeLocation::start(map);
}

void HomeCity::locationUpdated(MapView *map, MapSearch *search, const MapUserLocation &location)
{
    // Updates arriving after answerLocated stopped locating are dropped.
    if (!HomeLocation::isLocating(map))
        return;
    // Where the user is stays out of the log: the update is noted, not its place.
    qCDebug(lcNews, "%s: a new position", qPrintable(location.title));
    HomeLocation::reverseGeocode(search, location.coordinate());
}

void HomeCity::answerArrived(MapView *map, const ReGeocodeSearchResponse &response)
{
    const HomeLocation::Answer answer = HomeLocation::readAnswer(response);
    answerLocated(map, answer.city, answer.hasAddress);
}

void HomeCity::answerLocated(MapView *map, const QString &answerCity, bool hasAddress)
{
    if (!hasAddress)
        return;
    // Stopped before deciding, so only the first answer with an address is acted on.
    HomeLocation::stop(map);
    ShareModel *session = ShareModel::shareInstance();
    const QString savedCity = cityDefaults().string(SessionKeys::defaultAddress);
    const QString savedGuid = cityDefaults().string(SessionKeys::defaultGUID);
    const QString located = CitySwitch::locatedName(answerCity);
    // A blank located name skips the database and counts as a city not in the table.
    const QString locatedGuid = located.trimmed().isEmpty() ? QString() : guidOfCity(located);
    const CitySwitch::Decision decision
        = CitySwitch::decide(true,
                             savedCity,
                             answerCity,
                             !locatedGuid.isEmpty(),
                             m_suggestion && m_suggestion->isOpen());

    switch (decision.action) {
    case CitySwitch::Decision::KeepLocating:
    case CitySwitch::Decision::Stop:
    case CitySwitch::Decision::AlreadyAsking:
        return;
    case CitySwitch::Decision::ResetToCapital:
        // With no saved city, the capital becomes both the session's and the saved city.
        apply(ShareModel::capitalCityName(), ShareModel::defaultGUID(), true);
        return;
    case CitySwitch::Decision::SettleOnSaved:
        // The saved pair is already on disk, so it is not written again; with no saved GUID the
        // session is left as it is.
        if (session->city() != savedCity && !savedGuid.isEmpty())
            apply(savedCity, savedGuid, false);
        session->setWarning(true);
        return;
    case CitySwitch::Decision::NotInProvince:
        qCInfo(lcNews) << "located outside the province's cities: no suggestion";
        session->setWarning(true);
        return;
    case CitySwitch::Decision::Ask:
        break;
    }

    auto *alert = new AlertView(QStringLiteral("切换城市"), decision.message, QString(), {});
    QPointer<HomeCity> self(this);
    alert->addButton(
        QStringLiteral("取消"), AlertView::ButtonType::Default, [self, savedCity, savedGuid] {
            if (!self)
                return;
            // Cancel falls back to the saved city when both name and GUID are saved, otherwise to
            // the capital, which is then saved.
            if (!savedCity.trimmed().isEmpty() && !savedGuid.trimmed().isEmpty())
                self->apply(savedCity, savedGuid, false);
            else
                self->apply(ShareModel::capitalCityName(), ShareModel::defaultGUID(), true);
        });
    alert->addButton(QStringLiteral("切换"), AlertView::ButtonType::Default, [self, located] {
        if (!self)
            return;
        // Looked up again: the database may have been replaced while the question was up.
        const QString guid = guidOfCity(located);
        if (guid.isEmpty())
            return;
        self->apply(located, guid, true);
    });
    // Kept so a later answer sees the question is up and decides AlreadyAsking instead of asking
    // twice.
    m_suggestion = alert;
    session->setWarning(true);
    alert->show(m_host);
}

void HomeCity::locatingFailed(const QString &error)
{
    qCInfo(lcNews) << "locating failed:" << error;
    // Kept so the destructor can dismiss it.
    if (AlertView *alert = LocationRefusedAlert::showIfRefused(m_host, LocationAlertTag))
        m_locationAlert = alert;
}
