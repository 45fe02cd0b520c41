/*
 * Drives DeptLevels, a three-level pick list, through scripted steps with no widgets or network.
 * run() turns each step into a call to start, pick, loaded or failed, and keeps every valid load
 * those calls hand back so that a later "reply N" or "fail N" can answer the Nth one. The rows of
 * picksAndReplies then compare the parent ids of the loads, each level's rows and texts, which
 * fields show and the choice. emptyLevelsRefuseToOpen checks canBeginEditing per level. Both tests
 * run the default form, whose first level leads with the province, and the form built from
 * bookingOptions(), whose first level holds only the replied bureaus and which has a third level.
 */
#include "query/deptlevels.h"
#include "testmain.h"

#include <QTest>

// The pick list as a table of picks and replies. A script's steps:
//   "start"           the first level is asked for
//   "pick L R"        the user turns the picker of level L to row R
//   "reply N a,b"     the Nth load asked for (from 0) brings the units a and b (id "id-a"...)
//   "reply N"         ... brings no unit
//   "fail N"          the Nth load ends without a reply
// Names starting with "-" have no id. What is checked: the loads asked for (their parent ids),
// each level's rows, the fields' texts, which fields show and the choice.
class TestDeptLevels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each data row is a fresh DeptLevels, a script of steps and the state expected once the whole
    // script has run.
    void picksAndReplies_data();
    void picksAndReplies();
    void emptyLevelsRefuseToOpen_data();
    void emptyLevelsRefuseToOpen();

private:
    static void run(DeptLevels &levels, const QStringList &steps, QStringList *loads);
};

namespace {

// Builds the units of one reply from a comma list: "A,-B" gives {ORGNAME "A", ORGID "id-A"} and
// {ORGNAME "B", empty ORGID}. SkipEmptyParts makes an empty or missing list give no unit, which is
// how "reply N" with no names becomes an empty reply.
QList<GAModel> units(const QString &names)
{
    QList<GAModel> list;
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        GAModel model;
        model.ORGNAME = name.startsWith(QLatin1Char('-')) ? name.mid(1) : name;
        model.ORGID = name.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral("id-") + name;
        list.append(model);
    }
    return list;
}

// Joins the ORGNAMEs with commas so that a whole level compares as one string, and an empty level
// compares as "".
QString namesOf(const QList<GAModel> &list)
{
    QStringList names;
    for (const GAModel &m : list)
        names << m.ORGNAME;
    return names.join(QLatin1Char(','));
}

} // namespace

// Replays the steps in order against levels. The parent id of each load that start() or pick()
// returns as valid is appended to loads, so the loads column lists requests in the order they were
// issued.
void TestDeptLevels::run(DeptLevels &levels, const QStringList &steps, QStringList *loads)
{
    // Holds only the valid loads, so "reply N" counts valid loads alone. A pick that issues no
    // request, such as a row without an id, does not move the later indexes.
    QList<DeptLevels::Load> issued;
    auto keep = [&](const DeptLevels::Load &load) {
        // An invalid load is how start() or pick() reports that nothing needs loading. It is
        // neither answerable nor listed.
        if (load.isValid()) {
            issued.append(load);
            loads->append(load.parentOrgId);
        }
    };
    for (const QString &step : steps) {
        // Splits on blanks: "reply 1 X,Y" gives {"reply", "1", "X,Y"}. A reply without names has
        // no third word, and word.value(2) then yields an empty string.
        const QStringList word = step.split(QLatin1Char(' '));
        if (word[0] == QLatin1String("start"))
            keep(levels.start());
        else if (word[0] == QLatin1String("pick"))
            keep(levels.pick(word[1].toInt(), word[2].toInt()));
        else if (word[0] == QLatin1String("reply"))
            levels.loaded(issued.value(word[1].toInt()), units(word.value(2)));
        else if (word[0] == QLatin1String("fail"))
            levels.failed(issued.value(word[1].toInt()));
    }
}

// Each row compares its state after the whole script has run, not after each step.
void TestDeptLevels::picksAndReplies_data()
{
    QTest::addColumn<bool>("bookingForm");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("loads");
    QTest::addColumn<QStringList>("rows"); // level by level
    QTest::addColumn<QString>("texts");    // "first|second|third"
    QTest::addColumn<QString>("shown");    // a digit per field
    QTest::addColumn<QString>("choice");   // "-" for none

    // The province's id. It is the parent of the first load, and picksAndReplies also expects it
    // as the ORGID whenever the province is the choice.
    const QString p = QStringLiteral("990000000000");
    QTest::newRow("first level not arrived")
        << false << QStringList{"start"} << p << QStringList{"", "", ""} << "澜禾省||"
        << "100"
        << "-";
    // Row 0 of the first level is the province and the replied units follow it, so in later rows
    // "pick 0 1" picks A and "pick 0 2" picks B.
    QTest::newRow("first level arrived: the province leads and is chosen")
        << false << QStringList{"start", "reply 0 A,B"} << p << QStringList{"澜禾省,A,B", "", ""}
        << "澜禾省||"
        << "100"
        << "澜禾省";
    // The province row is added when the first reply arrives, even when that reply is empty.
    QTest::newRow("first level without units") << false << QStringList{"start", "reply 0"} << p
                                               << QStringList{"澜禾省", "", ""} << "澜禾省||"
                                               << "100"
                                               << "澜禾省";
    // After a failure the first level gets no province row and nothing is chosen, although the
    // field still shows the province's name.
    QTest::newRow("first level failed")
        << false << QStringList{"start", "fail 0"} << p << QStringList{"", "", ""} << "澜禾省||"
        << "100"
        << "-";
    // Traced: start issues load 0 under p, reply 0 fills level 0 with province, A and B, and pick
    // 0 1 chooses A and issues load 1 under id-A. Reply 1 then fills level 1 and shows the second
    // field, giving "110".
    QTest::newRow("a bureau: its units load, then show")
        << false << QStringList{"start", "reply 0 A,B", "pick 0 1", "reply 1 X,Y"} << p + ",id-A"
        << QStringList{"澜禾省,A,B", "X,Y", ""} << "A||"
        << "110"
        << "A";
    // Until load 1 is answered, the second level has no rows and its field stays hidden.
    QTest::newRow("a bureau whose units are on their way")
        << false << QStringList{"start", "reply 0 A,B", "pick 0 1"} << p + ",id-A"
        << QStringList{"澜禾省,A,B", "", ""} << "A||"
        << "100"
        << "A";
    // Picking a unit makes it the choice and puts its name in the second field, while the first
    // field keeps A.
    QTest::newRow("a unit")
        << false << QStringList{"start", "reply 0 A,B", "pick 0 1", "reply 1 X,Y", "pick 1 1"}
        << p + ",id-A" << QStringList{"澜禾省,A,B", "X,Y", ""} << "A|Y|"
        << "110"
        << "Y";
    // Another bureau empties the list below; the unit's name stays until a row of the new
    // list is picked, and the field stays even when the new list arrives empty.
    const QStringList unitPicked{"start", "reply 0 A,B", "pick 0 1", "reply 1 X,Y", "pick 1 1"};
    QTest::newRow("a unit, then another bureau: the unit's name stays")
        << false << unitPicked + QStringList{"pick 0 2"} << p + ",id-A,id-B"
        << QStringList{"澜禾省,A,B", "", ""} << "B|Y|"
        << "110"
        << "B";
    QTest::newRow("... until a row of the new list is picked")
        << false << unitPicked + QStringList{"pick 0 2", "reply 2 Z", "pick 1 0"}
        << p + ",id-A,id-B" << QStringList{"澜禾省,A,B", "Z", ""} << "B|Z|"
        << "110"
        << "Z";
    // The empty reply to load 2 leaves Y in the second field and keeps the field shown, even
    // though its rows are empty.
    QTest::newRow("... and an empty new list leaves the field as it was")
        << false << unitPicked + QStringList{"pick 0 2", "reply 2"} << p + ",id-A,id-B"
        << QStringList{"澜禾省,A,B", "", ""} << "B|Y|"
        << "110"
        << "B";
    // Choosing the province hides the second field but keeps its rows and the text Y. No new load
    // is issued, so loads stays p,id-A.
    QTest::newRow("a unit, then the province: the field goes, its list and text stay")
        << false << unitPicked + QStringList{"pick 0 0"} << p + ",id-A"
        << QStringList{"澜禾省,A,B", "X,Y", ""} << "澜禾省|Y|"
        << "100"
        << "澜禾省";
    // Picks of A and then B issue loads 1 and 2. Reply 1 arrives after B was picked and is
    // dropped, so only reply 2's Z reaches the second level.
    QTest::newRow("late reply of an earlier bureau is dropped")
        << false
        << QStringList{"start", "reply 0 A,B", "pick 0 1", "pick 0 2", "reply 1 X,Y", "reply 2 Z"}
        << p + ",id-A,id-B" << QStringList{"澜禾省,A,B", "Z", ""} << "B||"
        << "110"
        << "B";
    // Load 1 is still outstanding when the province is picked back. Its reply is then dropped and
    // the second field stays hidden.
    QTest::newRow("late reply after going back to the province")
        << false << QStringList{"start", "reply 0 A,B", "pick 0 1", "pick 0 0", "reply 1 X"}
        << p + ",id-A" << QStringList{"澜禾省,A,B", "", ""} << "澜禾省||"
        << "100"
        << "澜禾省";
    // An empty reply for a bureau leaves the second field hidden, which "... and an empty new
    // list" does not do once the field has been shown.
    QTest::newRow("a bureau without units keeps the second field hidden")
        << false << QStringList{"start", "reply 0 A", "pick 0 1", "reply 1"} << p + ",id-A"
        << QStringList{"澜禾省,A", "", ""} << "A||"
        << "100"
        << "A";
    // A reply to a load that has already failed is dropped as well.
    QTest::newRow("a failed level stays empty")
        << false << QStringList{"start", "reply 0 A", "pick 0 1", "fail 1", "reply 1 X"}
        << p + ",id-A" << QStringList{"澜禾省,A", "", ""} << "A||"
        << "100"
        << "A";
    // A replied row that has the province's name counts as the province. Picking it issues no
    // load, and the choice then carries the province's id (checked in picksAndReplies) rather than
    // "id-澜禾省".
    QTest::newRow("a service record named as the province is the province")
        << false << QStringList{"start", "reply 0 澜禾省", "pick 0 1"} << p
        << QStringList{"澜禾省,澜禾省", "", ""} << "澜禾省||"
        << "100"
        << "澜禾省";
    // Picking "-A" issues an invalid load, which run() does not record. A still becomes the choice
    // and fills the first field.
    QTest::newRow("an organisation without an id loads nothing")
        << false << QStringList{"start", "reply 0 -A", "pick 0 1"} << p
        << QStringList{"澜禾省,A", "", ""} << "A||"
        << "100"
        << "A";
    // Each of these picks leaves everything as it was: row 0 before the first level has arrived,
    // row 5 of a two-row level, a row of the empty second level, and row -1.
    QTest::newRow("rows that do not exist are not picked")
        << false
        << QStringList{"start", "pick 0 0", "reply 0 A", "pick 0 5", "pick 1 0", "pick 0 -1"} << p
        << QStringList{"澜禾省,A", "", ""} << "澜禾省||"
        << "100"
        << "澜禾省";
    // In the default form, picking a unit issues no load under it, and the third field stays
    // hidden with no rows.
    QTest::newRow("the third level is never loaded here")
        << false << QStringList{"start", "reply 0 A", "pick 0 1", "reply 1 X", "pick 1 0"}
        << p + ",id-A" << QStringList{"澜禾省,A", "X", ""} << "A|X|"
        << "110"
        << "X";
    // The booking form adds no province row, chooses nothing at first and shows the second field
    // from the start.
    QTest::newRow("booking: bureaus only, nothing chosen yet")
        << true << QStringList{"start", "reply 0 A,B"} << p << QStringList{"A,B", "", ""} << "||"
        << "110"
        << "-";
    // Traced: pick 0 0 chooses A and issues load 1 under id-A, reply 1 gives S and T, pick 1 1
    // chooses T and issues load 2 under id-T, and reply 2 fills the third level with U and shows
    // its field.
    QTest::newRow("booking: a station with units shows the third field")
        << true
        << QStringList{"start", "reply 0 A,B", "pick 0 0", "reply 1 S,T", "pick 1 1", "reply 2 U"}
        << p + ",id-A,id-T" << QStringList{"A,B", "S,T", "U"} << "A|T|"
        << "111"
        << "T";
    // A new bureau empties the station list only: the station's and unit's names, the units
    // and the third field stay.
    const QStringList stationUnitPicked{
        "start", "reply 0 A,B", "pick 0 0", "reply 1 S,T", "pick 1 1", "reply 2 U", "pick 2 0"};
    QTest::newRow("booking: another bureau leaves the station and its unit")
        << true << stationUnitPicked + QStringList{"pick 0 1"} << p + ",id-A,id-T,id-B"
        << QStringList{"A,B", "", "U"} << "B|T|U"
        << "111"
        << "B";
    // Picking S issues load 3 under id-S. Its empty reply hides the third field and clears its
    // rows and text.
    QTest::newRow("booking: a station without units hides and clears the third field")
        << true << stationUnitPicked + QStringList{"pick 1 0", "reply 3"} << p + ",id-A,id-T,id-S"
        << QStringList{"A,B", "S,T", ""} << "A|S|"
        << "110"
        << "S";
    // On failure the third level's rows empty out, but its text U and its visible field stay.
    QTest::newRow("booking: a failed unit list leaves the third field as it was")
        << true << stationUnitPicked + QStringList{"pick 1 0", "fail 3"} << p + ",id-A,id-T,id-S"
        << QStringList{"A,B", "S,T", ""} << "A|S|U"
        << "111"
        << "S";
}

void TestDeptLevels::picksAndReplies()
{
    QFETCH(bool, bookingForm);
    QFETCH(QStringList, steps);
    QFETCH(QString, loads);
    QFETCH(QStringList, rows);
    QFETCH(QString, texts);
    QFETCH(QString, shown);
    QFETCH(QString, choice);

    // The booking form differs only in the options DeptLevels is built from.
    DeptLevels levels = bookingForm ? DeptLevels(DeptLevels::bookingOptions()) : DeptLevels();
    QStringList issued;
    run(levels, steps, &issued);
    // Issued parent ids joined with commas, e.g. "990000000000,id-A".
    QCOMPARE(issued.join(QLatin1Char(',')), loads);
    QStringList gotRows;
    QStringList gotTexts;
    QString gotShown;
    // Folds each of the DeptLevels::Count levels into one string per column, so one comparison
    // covers all levels: shown becomes "110" when the first two fields show.
    for (int level = 0; level < DeptLevels::Count; ++level) {
        gotRows << namesOf(levels.items(level));
        gotTexts << levels.text(level);
        gotShown += levels.isShown(level) ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(gotRows, rows);
    QCOMPARE(gotTexts.join(QLatin1Char('|')), texts);
    QCOMPARE(gotShown, shown);
    // A missing choice is compared as "-".
    QCOMPARE(levels.choice() ? levels.choice()->ORGNAME : QStringLiteral("-"), choice);
    // The province must carry its real id, whether it came from the province row or from a replied
    // row of the same name.
    if (levels.choice() && levels.choice()->ORGNAME == QLatin1String("澜禾省"))
        QCOMPARE(levels.choice()->ORGID, QStringLiteral("990000000000"));
}

// Checks, per level, whether its field may begin editing after the script. The digit is 1 when it
// may.
void TestDeptLevels::emptyLevelsRefuseToOpen_data()
{
    QTest::addColumn<bool>("bookingForm");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("opens"); // a digit per field
    QTest::newRow("nothing arrived: no field opens") << false << QStringList{"start"} << "000";
    // Only a level that has rows may open: here the first level holds the province and A, and the
    // second has nothing.
    QTest::newRow("first level only") << false << QStringList{"start", "reply 0 A"} << "100";
    QTest::newRow("units arrived")
        << false << QStringList{"start", "reply 0 A", "pick 0 1", "reply 1 X"} << "110";
    // The booking form allows every field to open even before anything has arrived.
    QTest::newRow("booking has no guard") << true << QStringList{"start"} << "111";
}

void TestDeptLevels::emptyLevelsRefuseToOpen()
{
    QFETCH(bool, bookingForm);
    QFETCH(QStringList, steps);
    QFETCH(QString, opens);
    DeptLevels levels = bookingForm ? DeptLevels(DeptLevels::bookingOptions()) : DeptLevels();
    QStringList issued;
    run(levels, steps, &issued);
    QString got;
    for (int level = 0; level < DeptLevels::Count; ++level)
        got += levels.canBeginEditing(level) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, opens);
}

ZOR_TEST_GUILESS_MAIN(TestDeptLevels)
#include "tst_deptlevels.moc"
