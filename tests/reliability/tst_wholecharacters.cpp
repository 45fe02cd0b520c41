#include "../account/accounttesting.h"
#include "../account/settingstesting.h"
#include "../carmove/carmovetesting.h"
#include "../progress/progresstesting.h"
#include "../usercentre/usercentretesting.h"
#include "../vehicles/vehicletesting.h"
#include "testmain.h"

#include "account/zorfeedbackviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "progress/sfzbljdviewcontroller.h"
#include "usercentre/addcardviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/carviewcontroller.h"
#include "vehicles/jiashizhengviewcontroller.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"
#include "widgets/searchbar.h"

#include "platform/system/screenregistry.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>

// Every limited field of the forms, typed into as a user does with an emoji (two UTF-16
// units) at its limit, just before it and past it: the field keeps whole characters, as many
// as its limit, and what the form sends carries no half of one.

namespace {

const QString Emoji = QStringLiteral("😀");

// Half a character: a lone surrogate, or the "�" that one becomes on its way out.
bool holdsHalfACharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar::ReplacementCharacter || c.isLowSurrogate())
            return true;
        if (c.isHighSurrogate()) {
            if (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        }
    }
    return false;
}

// The first `count` characters of a run of digits, as the user types them before the emoji.
QString digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + (i + 1) % 10);
    return text;
}

// The world of the area a row's screen belongs to, kept for the row.
struct Stage
{
    template<class World>
    World &make()
    {
        auto world = std::make_shared<World>();
        keep = world;
        env = world->env.get();
        return *world;
    }

    std::shared_ptr<void> keep;
    TestEnvironment *env = nullptr;
};

// A limited field of an open form. Where the form sends the field's text once it holds an
// emoji, `send` does what the user does to send it, and the call's `info` carries the text
// under `key` (the plate number after its prefix).
struct Opened
{
    QWidget *field = nullptr;
    std::function<void()> send;
    QString call;
    QString key;
};

// A field whose form sends nothing while it holds an emoji: a check of the text stops it.
Opened only(QWidget *field)
{
    Opened opened;
    opened.field = field;
    return opened;
}

struct Form
{
    const char *name;
    const char *shot; // the screenshot's name
    int limit;
    // The field's keyboard types digits only: the emoji never enters.
    bool digitsOnly;
    std::function<Opened(Stage &)> open;
};

// The screen made once its world stands, and pushed as the home screen pushes it.
template<class World, class Screen>
Screen *pushed(Stage &stage)
{
    World &w = stage.make<World>();
    return w.push(new Screen);
}

AddCarViewController *addCarForm(Stage &stage)
{
    VehicleWorld &w = stage.make<VehicleWorld>();
    AddCarViewController::presentFrom(w.home, new AddCarViewController);
    w.settle();
    return w.presentedTop<AddCarViewController>();
}

addCardViewController *addLicenceForm(Stage &stage)
{
    CentreWorld &w = stage.make<CentreWorld>();
    w.logIn();
    auto *form = new addCardViewController;
    form->setCardType(QStringLiteral("驾驶证"));
    addCardViewController::presentFrom(w.home, form);
    w.settle();
    return w.presentedTop<addCardViewController>();
}

ChengcheViewController *rideForm(Stage &stage)
{
    CarMoveWorld &w = stage.make<CarMoveWorld>();
    w.nav->pushViewController(ScreenRegistry::create(QStringLiteral("ChengcheViewController")),
                              false);
    w.settle();
    return w.top<ChengcheViewController>();
}

CarMovingViewController *carMoveForm(Stage &stage)
{
    CarMoveWorld &w = stage.make<CarMoveWorld>();
    auto *form = w.push(new CarMovingViewController);
    w.settle();
    return form;
}

const QList<Form> &forms()
{
    static const QList<Form> all = {
        {"violation query: plate number",
         "query-plate",
         5,
         false,
         [](Stage &s) -> Opened {
             return only(pushed<VehicleWorld, CarViewController>(s)->HPHM());
         }},
        {"violation query: identification number",
         "query-identifier",
         6,
         false,
         [](Stage &s) -> Opened {
             CarViewController *query = pushed<VehicleWorld, CarViewController>(s);
             typeText(query->HPHM(), QStringLiteral("8K261"));
             return {query->CLSBDH(),
                     [query] { ScreenWorld::tap(query->queryButton()); },
                     QStringLiteral("trafficInfo_selectJDCWZXX"),
                     QStringLiteral("CLSBDH")};
         }},
        {"add vehicle: plate number",
         "addcar-plate",
         5,
         false,
         [](Stage &s) -> Opened {
             AddCarViewController *form = addCarForm(s);
             return only(form ? form->HPHM() : nullptr);
         }},
        {"licence query: licence number",
         "licence-number",
         18,
         false,
         [](Stage &s) -> Opened {
             return only(pushed<VehicleWorld, JiashizhengViewController>(s)->Account());
         }},
        {"licence query: file number",
         "licence-file",
         12,
         false,
         [](Stage &s) -> Opened {
             JiashizhengViewController *query = pushed<VehicleWorld, JiashizhengViewController>(s);
             typeText(query->Account(), QStringLiteral("110105198803150029"));
             return {query->CLSBDH(),
                     [query] { ScreenWorld::tap(query->queryButton()); },
                     QStringLiteral("trafficInfo_selectJSYWZXX"),
                     QStringLiteral("DABH")};
         }},
        {"add document: licence number",
         "addcard-licence",
         18,
         false,
         [](Stage &s) -> Opened {
             addCardViewController *form = addLicenceForm(s);
             return only(form ? form->licenceField() : nullptr);
         }},
        {"move my car: other plate number",
         "carmove-other",
         5,
         false,
         [](Stage &s) -> Opened {
             return only(carMoveForm(s)->HPHM1());
         }},
        {"move my car: own plate number",
         "carmove-own",
         5,
         false,
         [](Stage &s) -> Opened {
             return only(carMoveForm(s)->HPHM2());
         }},
        {"ride: plate number",
         "ride-plate",
         6,
         false,
         [](Stage &s) -> Opened {
             ChengcheViewController *ride = rideForm(s);
             if (!ride)
                 return {};
             return {ride->textFieldCPHM(),
                     [ride] { ScreenWorld::tap(ride->btn00()); },
                     QStringLiteral("record_updateRecord"),
                     QStringLiteral("recordVehicleNum")};
         }},
        {"ride: ID number",
         "ride-id",
         18,
         false,
         [](Stage &s) -> Opened {
             ChengcheViewController *ride = rideForm(s);
             if (!ride)
                 return {};
             return {ride->SFZHTextField(),
                     [ride] { ScreenWorld::tap(ride->btn00()); },
                     QStringLiteral("record_updateRecord"),
                     QStringLiteral("recordIdCard")};
         }},
        {"ID card progress: ID number",
         "progress-id",
         18,
         false,
         [](Stage &s) -> Opened {
             return only(pushed<ProgressWorld, SFZBLJDViewController>(s)->searchBar()->field());
         }},
        {"login: mobile",
         "login-mobile",
         11,
         true,
         [](Stage &s) -> Opened {
             LoginViewController *login = s.make<AccountWorld>().openLogin();
             return only(login ? login->account() : nullptr);
         }},
        {"feedback: text",
         "feedback-text",
         ZORFeedbackViewController::MaxContentLength,
         false,
         [](Stage &s) -> Opened {
             auto *screen = s.make<ShellWorld>().choose<ZORFeedbackViewController>(5);
             if (!screen)
                 return {};
             return {screen->tfContent(),
                     [screen] { ScreenWorld::tap(screen->submitButton()); },
                     QStringLiteral("system_feedBack"),
                     QStringLiteral("context")};
         }},
    };
    return all;
}

QString textOf(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    return qobject_cast<QPlainTextEdit *>(field)->toPlainText();
}

int cursorOf(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->cursorPosition();
    return qobject_cast<QPlainTextEdit *>(field)->textCursor().position();
}

} // namespace

class TestWholeCharacters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emojiAtTheLimit_data();
    void emojiAtTheLimit();
    void markAtAFullField_data();
    void markAtAFullField();
};

void TestWholeCharacters::emojiAtTheLimit_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("shot");
    for (int i = 0; i < forms().size(); ++i) {
        const Form &f = forms().at(i);
        const int n = f.limit;
        const QString atLimit = digits(n - 1) + (f.digitsOnly ? QString() : Emoji);
        const QString beforeLimit = digits(n - 2) + (f.digitsOnly ? QString() : Emoji);
        // The emoji is the last character the limit holds.
        QTest::addRow("%s, at the limit", f.name)
            << i << QString(digits(n - 1) + Emoji) << atLimit << true;
        // Before it, with more typed after it: the emoji stays, one character after it goes.
        QTest::addRow("%s, before the limit", f.name)
            << i << QString(digits(n - 2) + Emoji + QStringLiteral("78"))
            << QString(beforeLimit + (f.digitsOnly ? QStringLiteral("78") : QStringLiteral("7")))
            << false;
        // Past it: the emoji goes, whole.
        QTest::addRow("%s, past the limit", f.name)
            << i << QString(digits(n) + Emoji) << digits(n) << false;
    }
}

void TestWholeCharacters::emojiAtTheLimit()
{
    QFETCH(int, form);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, shot);
    Stage stage;
    const Opened opened = forms().at(form).open(stage);
    QVERIFY(opened.field);
    typeText(opened.field, typed);
    const QString shown = textOf(opened.field);
    QVERIFY2(!holdsHalfACharacter(shown), qPrintable(shown));
    QCOMPARE(shown, kept);
    // Typed at the end: the cursor stands at the end of what was kept.
    QCOMPARE(cursorOf(opened.field), int(kept.size()));
    if (shot)
        saveScreenshot(Application::shared().window(),
                       QStringLiteral("wholechars-") + QLatin1String(forms().at(form).shot));
    if (!opened.send)
        return;
    opened.send();
    QCOMPARE(stage.env->sentCount(opened.call), 1);
    const SentRequest sent = stage.env->lastSent(opened.call);
    // The JSON text carries a lone surrogate as an escape; read back, it is the "�" that the
    // service sees.
    const QString value = sent.info.value(opened.key).toString();
    QVERIFY2(!holdsHalfACharacter(value), qPrintable(value));
    QVERIFY2(value.endsWith(kept), qPrintable(value));
}

void TestWholeCharacters::markAtAFullField_data()
{
    QTest::addColumn<int>("form");
    for (int i = 0; i < forms().size(); ++i) {
        // (The digits' keyboard takes no accent.)
        if (!forms().at(i).digitsOnly)
            QTest::addRow("%s", forms().at(i).name) << i;
    }
}

// An accent typed into a full field would join its last character: it is refused, and the
// character stays as it was, as does the field after the key that follows.
void TestWholeCharacters::markAtAFullField()
{
    QFETCH(int, form);
    Stage stage;
    const Opened opened = forms().at(form).open(stage);
    QVERIFY(opened.field);
    const QString full = digits(forms().at(form).limit);
    typeText(opened.field, full);
    QCOMPARE(textOf(opened.field), full);
    // Typed on, after what is in the field.
    const auto key = [&opened](const QString &text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(opened.field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(opened.field, &release);
    };
    key(QStringLiteral("\u0301"));
    QCOMPARE(textOf(opened.field), full);
    key(QStringLiteral("x"));
    QCOMPARE(textOf(opened.field), full);
    QCOMPARE(cursorOf(opened.field), int(full.size()));
}

ZOR_TEST_MAIN(TestWholeCharacters)
#include "tst_wholecharacters.moc"
