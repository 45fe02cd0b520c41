#include "testdriver.h"

#include "../support/picturetesting.h"
#include "../support/windowinput.h"
#include "realtourist.h"
#include "tourstops.h"

#include "account/zorfeedbackviewcontroller.h"
#include "account/zorsettingviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "carmove/rideservice.h"
#include "core/gesturepasswordstore.h"
#include "core/storedlogin.h"
#include "core/stringhelpers.h"
#include "guide/yewuviewcontroller.h"
#include "home/homeviewcontroller.h"
#include "maps/mapviewcontroller.h"
#include "maps/playerviewcontroller.h"
#include "maps/popoutmenu.h"
#include "platform/kits/audioplayer.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapview.h"
#include "platform/menuslide/menuslidecontroller.h"
#include "platform/system/application.h"
#include "platform/system/config.h"
#include "platform/system/environment.h"
#include "platform/system/reachability.h"
#include "platform/system/scheduler.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"
#include "platform/ui/viewhelpers.h"
#include "progress/churujingviewcontroller.h"
#include "shell/appdelegate.h"
#include "shell/intropagescontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "widgets/filledkvbtn.h"
#include "widgets/platepickers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// More blank than a grouped list's last section footer below the last row is a list that
// rests past its end.
constexpr qreal BlankSlack = 60;

bool shows(const QWidget *widget)
{
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

// The blank a list shows below its last row when scrolled to its end; 0 when it cannot
// scroll.
qreal blankBelowLastRow(const TableView *table)
{
    if (table->maximumOffset().y() <= table->minimumOffset().y())
        return 0;
    QWidget *content = table->contentView();
    qreal bottom = 0;
    for (int section = 0; section < table->numberOfSections(); ++section) {
        bottom = qMax(bottom, table->rectForHeader(section).bottom());
        const int rows = table->numberOfRows(section);
        if (rows > 0)
            bottom = qMax(bottom, table->rectForRow({section, rows - 1}).bottom());
    }
    // Views above and below the sections count where they show something.
    for (QWidget *edge : {table->tableHeaderView(), table->tableFooterView()}) {
        if (!edge || !content->isAncestorOf(edge))
            continue;
        const bool drawn = edge->autoFillBackground()
                           || !edge->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()
                           || edge->metaObject() != &QWidget::staticMetaObject;
        if (drawn)
            bottom = qMax(bottom, qreal(edge->mapTo(content, QPoint(0, edge->height())).y()));
    }
    return table->maximumOffset().y() + table->height() - table->contentInset().bottom() - bottom;
}

// Set once the program is on its way out through `exit()` (the handlers registered at exit
// run before the static objects made earlier go): what is torn down after that is torn down
// by a static destructor.
bool g_exiting = false;

// The driven application's time runs this many times faster than the wall's: every delay,
// animation and timer of its scheduler, so the whole tour fits in a test's time. What it
// waits for from outside (the local service, the sound device) keeps its own pace.
constexpr int TimeLapse = 3;

class LapseClock final : public Clock
{
public:
    LapseClock() { m_elapsed.start(); }
    QDateTime now() const override { return m_origin.addMSecs(m_elapsed.elapsed() * TimeLapse); }

private:
    const QDateTime m_origin = QDateTime::currentDateTime();
    QElapsedTimer m_elapsed;
};

class LapseScheduler final : public Scheduler
{
public:
    TimerId
    start(int delayMs, int intervalMs, const QObject *context, std::function<void()> fn) override
    {
        return m_timers.start(delayMs / TimeLapse,
                              intervalMs > 0 ? qMax(1, intervalMs / TimeLapse) : 0,
                              context,
                              std::move(fn));
    }
    void cancel(TimerId id) override { m_timers.cancel(id); }
    bool isActive(TimerId id) const override { return m_timers.isActive(id); }

private:
    SystemScheduler m_timers;
};

// A machine without a network (asked by ZOR_TEST_WITHOUT_NETWORK) whose monitor tells the
// application so only when the driver lets it: the start's two alerts then come in the order
// the user met them (the guide data's offer first, the network alert 2 s after the report),
// however busy the test machine is.
class HeldReachability final : public Reachability
{
public:
    Status status() const override { return NotReachable; }
    QString radioTechnology() const override { return QString(); }
    void startMonitoring() override
    {
        m_monitoring = true;
        report();
    }

    void release()
    {
        m_released = true;
        report();
    }

private:
    void report()
    {
        if (m_monitoring && m_released)
            Q_EMIT statusChanged(NotReachable);
    }

    bool m_monitoring = false;
    bool m_released = false;
};

class Driver final : public QObject
{
public:
    Driver(const QString &socketName,
           std::unique_ptr<QTemporaryDir> scratch,
           HeldReachability *heldNetwork)
        : QObject(qApp)
        , m_scratch(std::move(scratch))
        , m_heldNetwork(heldNetwork)
        , m_tourist(m_scratch->path())
        , m_stops(tourStops())
    {
        // Which calls the application made, by path, as their replies arrive.
        connect(&Environment::current().network(),
                &QNetworkAccessManager::finished,
                this,
                [this](QNetworkReply *reply) { m_finished << reply->url().path(); });
        connect(&m_socket, &QLocalSocket::readyRead, this, [this] { readCommands(); });
        connect(&m_socket, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit);
        m_socket.connectToServer(socketName);
    }

private:
    void readCommands()
    {
        while (m_socket.canReadLine())
            m_queue << QJsonDocument::fromJson(m_socket.readLine()).object();
        if (!m_busy && !m_queue.isEmpty()) {
            // Commands run from the event loop, never inside the socket's signal.
            m_busy = true;
            QMetaObject::invokeMethod(
                this, [this] { runQueued(); }, Qt::QueuedConnection);
        }
    }

    void runQueued()
    {
        while (!m_queue.isEmpty()) {
            const QJsonObject command = m_queue.takeFirst();
            const QJsonObject answer = run(command);
            m_socket.write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
            m_socket.flush();
            if (command.value(QStringLiteral("do")).toString() == QLatin1String("leave"))
                holdUntilTheDisplayIsGone();
        }
        m_busy = false;
    }

    QJsonObject run(const QJsonObject &command)
    {
        m_faults.clear();
        m_toasts.clear();
        activateWindow();
        const QString what = command.value(QStringLiteral("do")).toString();
        QJsonObject answer;
        if (what == QLatin1String("stops")) {
            QJsonArray names;
            for (const TourStop &stop : std::as_const(m_stops))
                names << stop.className;
            answer.insert(QStringLiteral("stops"), names);
        } else if (what == QLatin1String("stop")) {
            stop(command.value(QStringLiteral("index")).toInt());
        } else if (what == QLatin1String("map")) {
            trafficMap();
        } else if (what == QLatin1String("ride")) {
            ride();
        } else if (what == QLatin1String("prefix")) {
            prefix();
        } else if (what == QLatin1String("feedback")) {
            feedback();
        } else if (what == QLatin1String("booking")) {
            booking();
        } else if (what == QLatin1String("guidestrip")) {
            guideStrip();
        } else if (what == QLatin1String("recheck")) {
            recheck();
        } else if (what == QLatin1String("startup")) {
            startWithoutNetwork();
        } else if (what == QLatin1String("largephoto")) {
            largePhoto();
        } else if (what == QLatin1String("home")) {
            homeOfALaterLaunch();
        } else if (what == QLatin1String("leave")) {
            // A setting changed as the session ends: it has not reached its file yet.
            Environment::current().userDefaults().setValue(QStringLiteral("lastDrivenStep"),
                                                           command.value("value").toString());
        } else if (what == QLatin1String("quit")) {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        } else {
            m_faults << QStringLiteral("unknown command %1").arg(what);
        }
        ViewController *top = m_tourist.top();
        answer.insert(QStringLiteral("top"),
                      top ? QString::fromLatin1(top->metaObject()->className()) : QString());
        answer.insert(QStringLiteral("faults"), QJsonArray::fromStringList(m_faults));
        answer.insert(QStringLiteral("toasts"), QJsonArray::fromStringList(m_toasts));
        return answer;
    }

    // The window has the keyboard, as a desktop gives it to the window just opened (Xvfb
    // runs no window manager that would).
    void activateWindow()
    {
        QWidget *window = Application::shared().window();
        if (!window || window->isActiveWindow())
            return;
        window->activateWindow();
        if (!m_tourist.waitFor([window] { return window->isActiveWindow(); }))
            m_faults << QStringLiteral("the window does not become active");
    }

    // ---- what the user meets ----

    void stop(int index)
    {
        if (index < 0 || index >= m_stops.size()) {
            m_faults << QStringLiteral("no stop %1").arg(index);
            return;
        }
        const TourStop &stop = m_stops.at(index);
        m_tourist.goToStop(int(index));
        ViewController *screen = TourGuide::shown(stop.reach(m_tourist), stop.className);
        m_tourist.settle();
        if (!screen) {
            fault(QStringLiteral("not reached by %1").arg(stop.how));
            return;
        }
        if (stop.className == QLatin1String("PlayerViewController"))
            snapshotShows(qobject_cast<PlayerViewController *>(screen));
        if (stop.className == QLatin1String("CarMovingViewController"))
            placeFound(qobject_cast<CarMovingViewController *>(screen));
        checkWindow(stop.className);
        saveScreenshot(
            QStringLiteral("%1-%2").arg(index, 2, 10, QLatin1Char('0')).arg(stop.className));
    }

    // The camera's snapshot, drawn by the local service, in place of the placeholder.
    void snapshotShows(PlayerViewController *player)
    {
        ImageView *image = player ? player->imageView() : nullptr;
        const QImage placeholder = ImageUtil::pixmapNamed(QStringLiteral("def")).toImage();
        const bool drawn = image && m_tourist.waitFor([image, &placeholder] {
            const QImage shown = image->image().toImage();
            return image->imageUrl().isValid() && !shown.isNull() && shown != placeholder;
        });
        if (!drawn)
            fault(QStringLiteral("the camera snapshot did not show"));
    }

    // Move-my-car finds its place from the device's position (the recorded track).
    void placeFound(CarMovingViewController *form)
    {
        if (!form || !m_tourist.waitFor([form] { return !form->Address()->text().isEmpty(); }))
            fault(QStringLiteral("move-my-car found no address for the device's position"));
    }

    // The traffic map: its cameras' pins lie under the menu button, which a tap still
    // reaches; two drags to the right move the map and its pins, never the legend and menu.
    void trafficMap()
    {
        auto *screen = qobject_cast<MapViewController *>(reach("MapViewController"));
        if (!screen)
            return;
        MapView *map = screen->mapView();
        PopOutMenu *menu = screen->menu();
        m_tourist.click(menu->centerView());
        m_tourist.settle();
        m_tourist.click(menu->getPopoutViewWithIndentifier(QStringLiteral("TWO")));
        if (!m_tourist.waitFor([screen] { return !screen->tmpArr().isEmpty(); }, 15000)) {
            fault(QStringLiteral("the cameras showed no pins"));
            return;
        }
        m_tourist.settle();
        const QRect menuAt = menu->geometry();
        QList<QRect> legendAt;
        for (QLabel *label : screen->legend())
            legendAt << label->geometry();

        // A camera's pin right under the menu button: the tap is the button's.
        const auto pin = screen->tmpArr().first();
        if (MapAnnotationView *view = map->viewForAnnotation(pin)) {
            const QPointF wanted = QPointF(menuAt.center()) - view->centerOffset();
            const QPointF shift = wanted - map->convertCoordinate(pin->coordinate());
            map->setCenterCoordinate(map->convertPoint(QPointF(map->rect().center()) - shift));
            m_tourist.settle();
        }
        QWidget *hit = QApplication::widgetAt(menu->mapToGlobal(menu->rect().center()));
        if (!hit || (hit != menu && !menu->isAncestorOf(hit)))
            fault(QStringLiteral("the menu button lies under %1")
                      .arg(hit ? RealTourist::describe(hit) : QStringLiteral("nothing")));
        m_tourist.click(menu->centerView());
        m_tourist.settle();
        if (!menu->menuIsExpanded())
            fault(QStringLiteral("a tap on the menu button over a pin did not open the menu"));
        auto *presented
            = qobject_cast<NavigationController *>(Application::shared().topViewController());
        if (presented && qobject_cast<PlayerViewController *>(presented->topViewController())) {
            fault(QStringLiteral("a tap on the menu button opened a camera"));
            presented->dismiss(false);
            m_tourist.settle();
        }
        m_tourist.click(menu->centerView());
        m_tourist.settle();

        // Two drags to the right, as a mouse makes them.
        QWindow *window = map->window()->windowHandle();
        for (int drag = 0; drag < 2; ++drag) {
            QPoint at = map->mapTo(map->window(), QPoint(40, map->height() / 2));
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            for (int step = 0; step < 12; ++step) {
                at.rx() += 20;
                QTest::mouseMove(window, at);
                QCoreApplication::processEvents();
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            m_tourist.settle();
        }
        if (menu->geometry() != menuAt || !menu->isVisible())
            fault(QStringLiteral("panning moved the menu"));
        for (int i = 0; i < legendAt.size(); ++i) {
            if (screen->legend().at(i)->geometry() != legendAt.at(i))
                fault(QStringLiteral("panning moved the legend"));
        }
        checkWindow(QStringLiteral("the traffic map panned"));
        saveScreenshot(QStringLiteral("trafficmap-panned"));
    }

    // The ride form: the voice prompt plays (unheard where the machine has no sound device),
    // a ride starts and ends.
    void ride()
    {
        auto *form = qobject_cast<ChengcheViewController *>(reach("ChengcheViewController"));
        if (!form)
            return;
        // The prefilled name is not selected: the first key typed would replace it.
        if (form->nameTextField()->hasSelectedText())
            fault(QStringLiteral("the ride form opens with the name selected"));
        m_tourist.click(form->voiceButton());
        const auto *prompt = form->findChild<AudioPlayer *>();
        if (!prompt || !m_tourist.waitFor([prompt] { return prompt->isPlaying(); }, 15000))
            fault(QStringLiteral("the voice prompt did not play"));

        fill(form->CFDTextField(), QStringLiteral("澜东站"));
        fill(form->MDDTextField(), QStringLiteral("省公安厅"));
        confirmPicker(form->YATextField(), 0);
        fill(form->textFieldCPHM(), QStringLiteral("A12345"));
        const QDateTime started = Environment::current().clock().now();
        m_tourist.click(form->btn00());
        if (!m_tourist.waitFor([] { return RideService::shared()->isRunning(); }, 15000))
            fault(QStringLiteral("the ride did not start"));
        m_tourist.settle();
        checkWindow(QStringLiteral("the ride started"));
        saveScreenshot(QStringLiteral("ride-started"));

        // The end is a tap of its own, not the second of a double tap: the user reads the
        // start's toast until it goes, so the end's stands in the middle as it comes.
        const bool read = m_tourist.waitFor([this, started] {
            return toastTexts().isEmpty()
                   && started.msecsTo(Environment::current().clock().now())
                          >= QApplication::doubleClickInterval();
        });
        if (!read)
            fault(QStringLiteral("the start's toast stays"));
        m_tourist.click(form->btn00());
        // The position stops at the tap; the ride ends with the service's answer.
        if (RideService::shared()->isRunning())
            fault(QStringLiteral("the position is still sent after the tap on the end"));
        if (!m_tourist.waitFor([] { return !RideService::shared()->hasRide(); }, 15000))
            fault(QStringLiteral("the ride did not end"));
        m_tourist.settle();
        checkWindow(QStringLiteral("the ride ended"));
    }

    // The add-vehicle form's prefix: its picker opens on a tap and goes with "确定".
    void prefix()
    {
        auto *form = qobject_cast<AddCarViewController *>(reach("AddCarViewController"));
        if (!form)
            return;
        confirmPicker(form->pickers()->prefixField(), 2);
        checkWindow(QStringLiteral("the prefix chosen"));
    }

    // The feedback form: sent empty, it says so in a toast; the text written, "反馈" tapped
    // again while the toast still shows sends it.
    void feedback()
    {
        auto *form = qobject_cast<ZORFeedbackViewController *>(reach("ZORFeedbackViewController"));
        if (!form)
            return;
        m_tourist.click(form->submitButton());
        const QString text = QStringLiteral("请输入更多的反馈信息");
        if (!toastTexts().contains(text))
            fault(QStringLiteral("no toast \"%1\" for an empty feedback").arg(text));
        checkWindow(QStringLiteral("the empty feedback"));
        saveScreenshot(QStringLiteral("feedback-toast"));
        m_tourist.click(form->tfContent());
        m_tourist.type(form->tfContent(), QStringLiteral("地图上的路况更新很及时，谢谢。"));
        const auto sent = [this] {
            return m_finished.filter(QStringLiteral("system_feedBack")).size();
        };
        const qsizetype before = sent();
        m_tourist.click(form->submitButton());
        if (!m_tourist.waitFor([&] { return sent() > before; }, 10000))
            fault(QStringLiteral("\"反馈\" tapped again sent nothing"));
        m_tourist.settle();
        checkWindow(QStringLiteral("the feedback sent"));
    }

    // The settings' gesture switch confirmed with a wrong password: the alert stays open, and
    // "密码错误" is read above it (the toasts' placement is checked as every toast's is).
    // Logged out, the switch says "您还未登录" and shows its state again.
    void recheck()
    {
        auto *settings
            = qobject_cast<ZORSettingViewController *>(reach("ZORSettingViewController"));
        if (!settings || !settings->mySwitch2())
            return;
        const bool wasOn = settings->mySwitch2()->isOn();
        m_tourist.click(settings->mySwitch2());
        if (!settings->passWord()) {
            if (!toastTexts().contains(QStringLiteral("您还未登录")))
                fault(QStringLiteral("the switch neither asked for the password nor said why"));
            if (settings->mySwitch2()->isOn() != wasOn)
                fault(QStringLiteral("logged out, the switch does not show its state again"));
            return;
        }
        m_tourist.click(settings->passWord());
        m_tourist.type(settings->passWord(), QStringLiteral("wrongpass9"));
        QWidget *confirm = alertButton(settings->alert(), QStringLiteral("确定"));
        if (!confirm) {
            fault(QStringLiteral("the re-check's alert has no \"确定\""));
            return;
        }
        m_tourist.click(confirm);
        const QString refused = QStringLiteral("密码错误");
        if (!m_tourist.waitFor([&] { return toastTexts().contains(refused); }, 10000))
            fault(QStringLiteral("a wrong password in the re-check says nothing"));
        m_tourist.settle();
        saveScreenshot(QStringLiteral("recheck-refused"));
        AlertView *alert = settings->alert();
        if (!alert || !alert->isVisible()) {
            fault(QStringLiteral("the re-check's alert closed on a wrong password"));
            return;
        }
        checkWindow(QStringLiteral("the re-check refused"));
        if (QWidget *cancel = alertButton(alert, QStringLiteral("取消")))
            m_tourist.click(cancel);
        else
            alert->dismiss();
    }

    // A new user's first start without a network and without the guide's data: past the
    // introduction the data offer opens, then the network alert. Only the newest alert shows;
    // answered, it gives way to the offer, which answers as before.
    void startWithoutNetwork()
    {
        if (!m_heldNetwork) {
            fault(QStringLiteral("the application was started with a network"));
            return;
        }
        if (IntroPagesController *intro = AppDelegate::shared()->introductionView()) {
            ScrollView *pages = intro->pagingScrollView();
            pages->setContentOffset(pages->maximumOffset());
            m_tourist.settle();
            m_tourist.click(intro->enterButton());
        }
        const auto offer = [this]() -> AlertView * {
            HomeViewController *home = m_tourist.home();
            return home ? home->updateOffer() : nullptr;
        };
        const auto showing = [] {
            QList<AlertView *> shown;
            for (AlertView *alert : everywhere<AlertView>()) {
                if (alert->isVisible())
                    shown << alert;
            }
            return shown;
        };
        if (!m_tourist.waitFor([&] { return offer() && offer()->isVisible(); }, 15000)) {
            fault(QStringLiteral("no offer of the guide's data at the start"));
            return;
        }
        m_heldNetwork->release();
        AppDelegate *app = AppDelegate::shared();
        if (!m_tourist.waitFor([&] { return app->hasAlert() && app->alert()->isVisible(); },
                               15000)) {
            fault(QStringLiteral("no network alert at a start without a network"));
            return;
        }
        m_tourist.settle();
        saveScreenshot(QStringLiteral("startup-network-alert"));
        AlertView *network = app->alert();
        if (showing() != QList<AlertView *>{network})
            fault(QStringLiteral("%1 alerts show at once over the start").arg(showing().size()));
        if (!offer() || AlertView::visibleAlerts() != QList<AlertView *>{offer(), network})
            fault(QStringLiteral("the offer is no longer waiting beneath the network alert"));
        checkWindow(QStringLiteral("the network alert over the offer"));

        m_tourist.click(alertButton(network, QStringLiteral("取消")));
        m_tourist.settle();
        AlertView *again = offer();
        if (!again || showing() != QList<AlertView *>{again}) {
            fault(QStringLiteral("answering the network alert did not bring the offer back"));
            return;
        }
        saveScreenshot(QStringLiteral("startup-offer-again"));
        checkWindow(QStringLiteral("the offer again"));
        m_tourist.click(alertButton(again, QStringLiteral("暂不更新")));
        m_tourist.settle();
        if (offer() || !showing().isEmpty())
            fault(QStringLiteral("\"暂不更新\" left an alert open"));
        checkWindow(QStringLiteral("the start answered"));
    }

    // The exit-entry hub's booking, on a desktop where no browser starts: the user is told,
    // with the page's address.
    void booking()
    {
        auto *hub = qobject_cast<ChurujingViewController *>(reach("ChurujingViewController"));
        if (!hub)
            return;
        m_tourist.click(hub->buttons().value(2));
        m_tourist.tap(QStringLiteral("确定"));
        const Config &config = Environment::current().config();
        const QString address = ChurujingViewController::bookingAddress(
                                    config.string(ChurujingViewController::BookingServerKey),
                                    config.string(ChurujingViewController::ProvinceCodeKey))
                                    .toString();
        const auto alerts = AlertView::visibleAlerts();
        const bool told = std::any_of(alerts.cbegin(), alerts.cend(), [&](AlertView *alert) {
            return alert->message().contains(address);
        });
        if (!told)
            fault(QStringLiteral("no word that the booking page %1 could not be opened")
                      .arg(address));
        saveScreenshot(QStringLiteral("booking-without-browser"));
        m_tourist.tap(QStringLiteral("确定"));
        checkWindow(QStringLiteral("the booking page"));
    }

    // The business guide's tab strip: dragged to its last tabs and back, it scrolls back
    // before the side menu takes a drag; the wheel scrolls it too.
    void guideStrip()
    {
        // Once the way is clear (introduction, offers, gesture check), back on the home screen
        // the menu is opened and shut: its pan then lies on the whole front screen, the guide
        // pushed over home included, as after any use of the menu.
        if (!reach("YewuViewController"))
            return;
        m_tourist.frontNav()->popViewController(false);
        m_tourist.settle();
        MenuSlideController *container = m_tourist.container();
        m_tourist.openMenu();
        container->revealToggle();
        m_tourist.settle();
        auto *guide = qobject_cast<YewuViewController *>(
            TourGuide::shown(m_tourist.bar(1), QStringLiteral("YewuViewController")));
        auto *strip = guide ? qobject_cast<ScrollView *>(guide->tabBar()) : nullptr;
        if (!strip) {
            fault(QStringLiteral("the home screen's \"业务指南\" opened no guide"));
            return;
        }
        QWidget *panned = container->panGestureRecognizer()->view();
        if (!panned || !panned->isAncestorOf(strip))
            fault(QStringLiteral("the side menu's pan does not lie over the guide but on %1")
                      .arg(panned ? RealTourist::describe(panned) : QStringLiteral("nothing")));
        const auto menuOpen = [container] {
            return container->frontViewPosition() != FrontViewPositionLeft;
        };
        const auto drag = [this, strip](QPoint from, QPoint to) {
            WindowInput::drag(strip, from, to, 12, [] { QTest::qWait(16); });
            m_tourist.settle();
        };
        const QPoint left(40, strip->height() / 2);
        const QPoint right(strip->width() - 40, strip->height() / 2);
        // How far a drag flings the strip depends on the pace of the moves: what counts is
        // that the strip moves and the menu stays shut.
        drag(right, left);
        const qreal scrolled = strip->contentOffset().x();
        if (scrolled <= 0 || menuOpen())
            fault(QStringLiteral("a drag to the left did not bring the guide's last tabs in"));
        saveScreenshot(QStringLiteral("guide-strip-scrolled"));
        drag(left, right);
        if (strip->contentOffset().x() >= scrolled || menuOpen()) {
            fault(QStringLiteral("a drag back to the right %1")
                      .arg(menuOpen() ? QStringLiteral("opened the side menu")
                                      : QStringLiteral("did not scroll the tab strip back")));
        }
        if (menuOpen()) {
            container->revealToggle();
            m_tourist.settle();
        }
        for (int notch = 0; notch < 8; ++notch)
            WindowInput::wheel(strip, -120);
        m_tourist.settle();
        if (strip->contentOffset().x() < strip->maximumOffset().x())
            fault(QStringLiteral("the wheel does not scroll the guide's tab strip"));
        for (int notch = 0; notch < 8; ++notch)
            WindowInput::wheel(strip, 120);
        m_tourist.settle();
        if (strip->contentOffset().x() > 0)
            fault(QStringLiteral("the wheel does not scroll the guide's tab strip back"));
        checkWindow(QStringLiteral("the guide's tab strip"));
    }

    // The avatar from the user's pictures, in the file dialog: a 48-megapixel camera's photo
    // reaches the cropper; a damaged one (a photo's name over text) is refused with a word,
    // and nothing opens.
    void largePhoto()
    {
        auto *centre = qobject_cast<MyZORViewController *>(reach("MyZORViewController"));
        if (!centre)
            return;
        const auto cropper = [] {
            return qobject_cast<ImageCropViewController *>(
                Application::shared().topViewController());
        };
        const auto pick = [this, centre](const QString &file) {
            m_tourist.click(centre->userImage());
            const auto sheets = ActionSheet::visibleSheets();
            if (sheets.isEmpty()) {
                fault(QStringLiteral("a tap on the avatar offered no photo sources"));
                return false;
            }
            m_tourist.chooseFile(file, [&sheets] { sheets.constLast()->clickButton(0); });
            return true;
        };
        if (!pick(PickedFiles::cameraPhoto(m_scratch->path())))
            return;
        if (!m_tourist.waitFor([&cropper] { return cropper() != nullptr; })) {
            fault(QStringLiteral("a 48-megapixel photo did not reach the cropper"));
        } else {
            m_tourist.settle();
            checkWindow(QStringLiteral("the large photo's cropper"));
            saveScreenshot(QStringLiteral("avatar-large-photo"));
            m_tourist.click(cropper()->cancelButton());
            m_tourist.settle();
        }

        QFile damaged(m_scratch->filePath(QStringLiteral("IMG_0002.JPG")));
        if (!damaged.open(QIODevice::WriteOnly) || damaged.write("not a picture\n") < 0) {
            fault(QStringLiteral("the damaged photo could not be written"));
            return;
        }
        damaged.close();
        if (!pick(damaged.fileName()))
            return;
        const bool told = !toastTexts().filter(ImagePicker::unreadableText()).isEmpty();
        saveScreenshot(QStringLiteral("avatar-damaged-photo"));
        checkWindow(QStringLiteral("the damaged photo"));
        if (!told && m_toasts.filter(ImagePicker::unreadableText()).isEmpty())
            fault(QStringLiteral("a damaged photo was refused without a word"));
        if (cropper())
            fault(QStringLiteral("a damaged photo opened the cropper"));
    }

    // The home screen of a later launch, with what it brings up by itself (the offer of the
    // guide's newer data) shown: as the user leaves it when the desktop session ends. Says so
    // on the way out if the window is torn down while the application object still lives.
    void homeOfALaterLaunch()
    {
        if (AppDelegate::shared()->introductionView())
            fault(QStringLiteral("a later launch shows the introduction"));
        const auto home = [this] {
            HomeViewController *screen = m_tourist.home();
            return screen && screen->isViewLoaded() && screen->view()->isVisible() ? screen
                                                                                   : nullptr;
        };
        if (!m_tourist.waitFor([&home] { return home() != nullptr; }, 15000)) {
            fault(QStringLiteral("no home screen at a later launch"));
            return;
        }
        m_tourist.waitFor([&home] { return home()->updateOffer() != nullptr; },
                          HomeViewController::UpdateDelayMs + 5000);
        m_tourist.settle();
        checkWindow(QStringLiteral("the home screen of a later launch"));
        QObject::connect(Application::shared().window(), &QObject::destroyed, [] {
            if (g_exiting && QCoreApplication::instance())
                std::fputs("zor-test-driver: the window was torn down at exit, while the "
                           "application object lived\n",
                           stderr);
        });
    }

    // The event loop waits until the test has ended the X server and says so: the setting
    // changed last is still on its way to its file when the application learns that the
    // display has gone.
    void holdUntilTheDisplayIsGone()
    {
        if (m_socket.waitForReadyRead(60000))
            m_socket.readLine();
    }

    // ---- the steps' parts ----

    static QWidget *alertButton(AlertView *alert, const QString &title)
    {
        const int index = alert ? int(alert->buttonTitles().indexOf(title)) : -1;
        return index < 0 ? nullptr : alert->button(index);
    }

    ViewController *reach(const char *className)
    {
        const QString name = QString::fromLatin1(className);
        // A first launch shows the introduction: the user goes through it first.
        IntroPagesController *intro = AppDelegate::shared()->introductionView();
        if (intro && intro->isViewLoaded() && intro->view()->isVisible())
            m_tourist.goToStop(1);
        m_tourist.goHome();
        for (const TourStop &stop : std::as_const(m_stops)) {
            if (stop.className != name)
                continue;
            ViewController *screen = TourGuide::shown(stop.reach(m_tourist), name);
            m_tourist.settle();
            if (!screen)
                fault(QStringLiteral("%1 not reached by %2").arg(name, stop.how));
            else
                checkWindow(name);
            return screen;
        }
        fault(QStringLiteral("%1 is not on the tour").arg(name));
        return nullptr;
    }

    // Scrolls the form until `field` shows whole, as the user drags it into view.
    void reveal(QWidget *field)
    {
        for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
            auto *scroll = qobject_cast<ScrollView *>(up);
            if (!scroll)
                continue;
            const QRect box(field->mapTo(scroll->contentView(), QPoint(0, 0)), field->size());
            const QRectF shown = scroll->visibleRect();
            if (box.top() < shown.top() || box.bottom() > shown.bottom()) {
                const qreal y = qBound(scroll->minimumOffset().y(),
                                       box.center().y() - scroll->height() / 2.0,
                                       scroll->maximumOffset().y());
                scroll->setContentOffset(QPointF(scroll->contentOffset().x(), y), true);
                m_tourist.settle();
            }
            return;
        }
    }

    void fill(TextField *field, const QString &text)
    {
        reveal(field);
        m_tourist.click(field);
        m_tourist.type(field, text);
    }

    // Taps a picker field, picks `row` and presses "确定": the picker opens on the tap and
    // closes on "确定".
    void confirmPicker(TextField *field, int row)
    {
        if (!field)
            return;
        const QString name = RealTourist::describe(field);
        reveal(field);
        m_tourist.click(field);
        if (!field->isInputPanelVisible()) {
            fault(QStringLiteral("a tap on %1 opened no picker").arg(name));
            return;
        }
        m_tourist.pickRow(qobject_cast<PickerView *>(field->inputView()), row);
        m_tourist.settle();
        QWidget *confirm = nullptr;
        if (auto *bar = qobject_cast<Toolbar *>(field->inputAccessoryView())) {
            for (BarButtonItem *item : bar->items()) {
                if (item->title() == QStringLiteral("确定"))
                    confirm = bar->widgetForItem(item);
            }
        }
        if (!confirm) {
            fault(QStringLiteral("the picker of %1 has no \"确定\"").arg(name));
            return;
        }
        m_tourist.click(confirm);
        if (field->isInputPanelVisible())
            fault(QStringLiteral("the picker of %1 stayed open after \"确定\"").arg(name));
    }

    // What the user would call broken in the window as it rests now, and what went wrong
    // under the gestures that led here.
    void checkWindow(const QString &where)
    {
        for (const QString &fault : m_tourist.takeFaults())
            m_faults << QStringLiteral("%1: %2").arg(where, fault);
        for (const QString &toast : m_tourist.takeToasts())
            m_toasts << QStringLiteral("%1: %2").arg(where, toast);
        for (TextField *field : everywhere<TextField>()) {
            if (field->isInputPanelVisible())
                m_faults << QStringLiteral("%1: an input panel is open that nobody opened (%2)")
                                .arg(where, RealTourist::describe(field));
        }
        for (TableView *table : everywhere<TableView>()) {
            if (!shows(table))
                continue;
            const qreal blank = blankBelowLastRow(table);
            if (blank > BlankSlack)
                m_faults << QStringLiteral("%1: a list (%2) scrolls %3 points past its last row")
                                .arg(where, RealTourist::describe(table))
                                .arg(qRound(blank));
        }
    }

    void fault(const QString &text) { m_faults << text; }

    QStringList toastTexts() const
    {
        QStringList texts;
        for (QLabel *toast : everywhere<QLabel>(QStringLiteral("toast"))) {
            if (toast->isVisible())
                texts << toast->text();
        }
        return texts;
    }

    void saveScreenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ZOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        Application::shared().window()->grab().save(
            QStringLiteral("%1/realwindow-%2.png").arg(folder, name));
    }

    std::unique_ptr<QTemporaryDir> m_scratch;
    QPointer<HeldReachability> m_heldNetwork;
    RealTourist m_tourist;
    QList<TourStop> m_stops;
    QLocalSocket m_socket;
    QList<QJsonObject> m_queue;
    bool m_busy = false;
    QStringList m_faults;
    // The toasts the checks saw, where they lay: for the test's log.
    QStringList m_toasts;
    QStringList m_finished;
};

} // namespace

void TestDriver::startIfAsked()
{
    const QString socketName = qEnvironmentVariable("ZOR_TEST_DRIVER");
    if (socketName.isEmpty())
        return;
    Environment::current().setScheduler(std::make_shared<LapseScheduler>(),
                                        std::make_shared<LapseClock>());
    HeldReachability *heldNetwork = nullptr;
    if (qEnvironmentVariableIsSet("ZOR_TEST_WITHOUT_NETWORK")) {
        // A new user on a machine without a network.
        auto reachability = std::make_unique<HeldReachability>();
        heldNetwork = reachability.get();
        Environment::current().setReachability(std::move(reachability));
    } else {
        // The fixture user of the local service, logged in on an earlier start, with the
        // gesture lock on: the check is due, as after every start.
        StoredLogin::save(TourGuide::Mobile, NSStringEx::md5(TourGuide::Password));
        GesturePasswordStore::save(TourGuide::Pattern);
        UserDefaults &defaults = Environment::current().userDefaults();
        defaults.setBool(GesturePasswordStore::LockEnabledKey, true);
        defaults.setBool(GesturePasswordStore::CheckPendingKey, true);
    }
    // The driver goes with the application.
    new Driver(socketName, std::make_unique<QTemporaryDir>(), heldNetwork);
    std::atexit([] { g_exiting = true; });
}
