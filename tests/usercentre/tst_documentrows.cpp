/*
 * Feeds each hostile value from LongValues, plus one ordinary number, into both number fields of
 * the user's two documents through a canned cards reply. It then opens the documents list the way
 * the user centre does. Each visible row's title must contain the whole value yet pass
 * LongValues::fault within its cell, and the window must not scroll sideways. The licence row then
 * opens its details, whose two read-only fields must show a prefix of the neutralised value,
 * ending in the ellipsis when cut, and stay inside the view. A screenshot is saved for each data
 * row.
 */
#include "longvalues.h"
#include "testmain.h"
#include "usercentretesting.h"

#include "handlers_usercentre.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/cardscell.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/displaytext.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"

#include <QJsonArray>

// The documents list and a licence's details show the start of a hostile number on their one
// line, ending in "…", and nothing outside the row or field.
class TestDocumentRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rowsAndFieldsShowTheStart_data();
    void rowsAndFieldsShowTheStart();

private:
    std::unique_ptr<CentreWorld> w;
};

void TestDocumentRows::init()
{
    // A fresh world for each run, so a reply overridden for one data row does not reach the next.
    w = std::make_unique<CentreWorld>();
}

void TestDocumentRows::cleanup()
{
    w.reset();
}

void TestDocumentRows::rowsAndFieldsShowTheStart_data()
{
    QTest::addColumn<QString>("value");
    for (const auto &[kind, value] : LongValues::hostile())
        QTest::newRow(kind) << value;
    // A plain number beside the hostile ones, so the same checks are seen to hold for an ordinary
    // value.
    QTest::newRow("ordinary") << QStringLiteral("310104199007120035");
}

void TestDocumentRows::rowsAndFieldsShowTheStart()
{
    QFETCH(QString, value);
    // The user's documents, each with the hostile number.
    QJsonArray cards;
    // Both of user 10002's stored documents get the value in cardNum and dabh; the count check
    // below pins them at two, as the cell count later expects.
    for (const QJsonValue &card :
         UserCentreService::cardsOf(w->server(), QStringLiteral("10002"))) {
        QJsonObject changed = card.toObject();
        changed.insert(QStringLiteral("cardNum"), value);
        changed.insert(QStringLiteral("dabh"), value);
        cards.append(changed);
    }
    QCOMPARE(cards.size(), 2);
    // Set before logging in and opening, so the list's very first read already returns these
    // documents.
    w->server().replyWith(kCardsCall, {{"errCode", "0"}, {"cards", cards}});
    w->logInAs(QStringLiteral("10002"), QStringLiteral("Hehe#2026"));
    auto *centre = w->push(new MyZORViewController);
    centre->openRow(1);
    w->settle();
    auto *list = w->top<MyCardViewController>();
    QVERIFY(list);
    // The list reads on opening through its refresh header, so cells are counted only once that
    // read has ended.
    QVERIFY(QTest::qWaitFor([list] { return !list->refreshHeader()->isRefreshing(); }));
    w->settle();
    QCOMPARE(list->tableview()->visibleCells().size(), 2);
    for (TableViewCell *cell : list->tableview()->visibleCells()) {
        const QLabel *title = static_cast<cardsCell *>(cell)->titleLab();
        QVERIFY(title->text().contains(value));
        // An empty string from LongValues::fault is the pass: the title keeps within its cell.
        QCOMPARE(LongValues::fault(title, cell), QString());
    }
    QCOMPARE(LongValues::sidewaysScrolling(Application::shared().window()), QStringList());
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("documents-list-long-%1").arg(QTest::currentDataTag()));

    // The licence's read-only fields.
    list->tableview()->tapRow({0, 1});
    w->settle();
    auto *details = w->top<CardDetailsViewController>();
    QVERIFY(details);
    // As every text of a reply is shown: a right-to-left value in an isolate of its own.
    const QString filled = DisplayText::neutralised(value);
    for (const TextField *field : {details->licenceField(), details->fileNumberField()}) {
        QVERIFY(field->isReadOnly());
        // The field keeps a prefix of the neutralised value as its text, while shownText is what
        // is drawn.
        QVERIFY(filled.startsWith(field->text()));
        QString shown = field->shownText();
        QVERIFY(!shown.isEmpty());
        // A shown text that differs has been cut: its final character, the ellipsis, is dropped
        // before the prefix check, so "3101…" is checked as "3101".
        if (shown != filled) {
            QVERIFY(shown.endsWith(LongValues::Ellipsis));
            shown.chop(1);
        }
        // On one line, line feeds as blanks.
        QVERIFY2(QString(filled).replace(u'\n', u' ').startsWith(shown),
                 qPrintable(field->objectName()));
        // The whole field must lie within the view's rect, so no part is drawn off screen.
        QVERIFY(details->view()->rect().contains(field->geometry()));
    }
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("document-details-long-%1").arg(QTest::currentDataTag()));
}

ZOR_TEST_MAIN(TestDocumentRows)
#include "tst_documentrows.moc"
