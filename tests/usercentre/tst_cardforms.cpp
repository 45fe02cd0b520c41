/*
 * Table-driven unit tests of the rules behind the user centre and document screens: the
 * certification line and row button derived from an ID card's status, card records read from JSON,
 * the add-sheet choices, the licence form checks, the typed ID number, the sex read from a number,
 * the photo source chosen in the sheet, the avatar size sent and which avatar address a reply
 * keeps. Each `_data` slot builds rows, and the matching slot fetches them and passes them
 * straight to one static function. The slots create no screen, session or service, so a row can be
 * added without other setup.
 */
#include "testmain.h"
#include "usercentre/cardforms.h"
#include "usercentre/cardsmodel.h"
#include "usercentre/myzorviewcontroller.h"
#include "usercentre/usercentreapi.h"

#include "core/servicecall.h"
#include "platform/ui/viewhelpers.h"

#include <QJsonObject>
#include <QTest>

// The rules of the user centre and the documents screens.
class TestCardForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void certificationLine_data();
    void certificationLine();
    void rowButtonAndDeleteRule_data();
    void rowButtonAndDeleteRule();
    void recordAndRowText();
    void addChoices();
    void licenceChecks_data();
    void licenceChecks();
    void typedIdNumber();
    void sexShownAndTheLock_data();
    void sexShownAndTheLock();
    void pickerSources_data();
    void pickerSources();
    void avatarSizeSent_data();
    void avatarSizeSent();
    void avatarAddressKept_data();
    void avatarAddressKept();
};

// Only "1" shows the number itself and "5" shows the pending marker. "2" has a line of its own,
// while both the empty status and "0" fall to the no-information text, so an unknown status is
// never read as certified in these rows.
void TestCardForms::certificationLine_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("certified") << "1" << QStringLiteral(" 身份证号:110105198803150029");
    QTest::newRow("being certified") << "5" << QStringLiteral(" 身份证号: (申请认证中)");
    QTest::newRow("failed") << "2" << QStringLiteral("实名认证失败");
    QTest::newRow("none") << "" << QStringLiteral("暂无信息");
    QTest::newRow("other") << "0" << QStringLiteral("暂无信息");
}

void TestCardForms::certificationLine()
{
    QFETCH(QString, status);
    QFETCH(QString, line);
    // The same number goes into every row and the status alone decides whether it appears; for
    // example, status "1" yields the label followed by 110105198803150029.
    QCOMPARE(CardForms::certificationLine(status, QStringLiteral("110105198803150029")), line);
}

// For an ID card the button is active only while nothing is pending or certified (empty or "0").
// "5" and "1" also carry a delete refusal. "2" gives an inactive button but allows deletion. Both
// licence rows show the query title, inactive, whatever the status.
void TestCardForms::rowButtonAndDeleteRule_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("refusal");
    const QString id = QStringLiteral("身份证");
    const QString licence = QStringLiteral("驾驶证");
    QTest::newRow("id, being certified") << id << "5" << QStringLiteral("申请认证中") << false
                                         << QStringLiteral("正在认证中,不能删除.");
    QTest::newRow("id, failed") << id << "2" << QStringLiteral("实名认证失败") << false
                                << QString();
    QTest::newRow("id, certified") << id << "1" << QStringLiteral("已实名认证") << false
                                   << QStringLiteral("已认证成功,不能删除.");
    QTest::newRow("id, none") << id << "" << QStringLiteral("申请实名认证") << true << QString();
    QTest::newRow("id, other") << id << "0" << QStringLiteral("申请实名认证") << true << QString();
    QTest::newRow("licence, certified")
        << licence << "1" << QStringLiteral("查询") << false << QString();
    QTest::newRow("licence, being certified")
        << licence << "5" << QStringLiteral("查询") << false << QString();
}

void TestCardForms::rowButtonAndDeleteRule()
{
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QString, title);
    QFETCH(bool, active);
    QFETCH(QString, refusal);
    // The title and the active flag come from one call, while the refusal comes from a separate
    // function taking the same pair; an empty refusal means the row may be deleted.
    const CardForms::RowButton button = CardForms::rowButton(type, status);
    QCOMPARE(button.title, title);
    QCOMPARE(button.active, active);
    QCOMPARE(CardForms::deleteRefusal(type, status), refusal);
}

// The number 42 comes back as "42" and 7 as "7", the null `dabh` and the absent `userId` both come
// back empty, and the licence type makes `isIdCard` false.
void TestCardForms::recordAndRowText()
{
    // Numbers come as their text, missing keys and nulls as "".
    const cardsModel card = cardsModel::initWithAttributes(
        {{QStringLiteral("cardId"), 42},
         {QStringLiteral("cardType"), QStringLiteral("驾驶证")},
         {QStringLiteral("cardNum"), QStringLiteral("440305197511230011")},
         {QStringLiteral("dabh"), QJsonValue::Null},
         {QStringLiteral("feedId"), 7}});
    QCOMPARE(card.cardId, QStringLiteral("42"));
    QCOMPARE(card.dabh, QString());
    QCOMPARE(card.feedId, QStringLiteral("7"));
    QCOMPARE(card.userId, QString());
    QVERIFY(!card.isIdCard());
    // The row text is a space, the type, a colon and a space, then the number as stored; the final
    // X of an ID number is kept as given.
    QCOMPARE(CardForms::rowText(card), QStringLiteral(" 驾驶证: 440305197511230011"));
    cardsModel id;
    id.cardType = QStringLiteral("身份证");
    id.cardNum = QStringLiteral("11010519900101003X");
    QCOMPARE(CardForms::rowText(id), QStringLiteral(" 身份证: 11010519900101003X"));
}

// A blank or whitespace-only ID number offers both documents. Once the session holds a number,
// only the licence is offered, so a second ID card cannot be chosen from the sheet.
void TestCardForms::addChoices()
{
    const QStringList both{QStringLiteral("身份证"), QStringLiteral("驾驶证")};
    QCOMPARE(CardForms::addChoices(QString()), both);
    QCOMPARE(CardForms::addChoices(QStringLiteral("   ")), both);
    QCOMPARE(CardForms::addChoices(QStringLiteral("110105198803150029")),
             QStringList{QStringLiteral("驾驶证")});
}

// The rows show the order of the checks. Network comes first, so with empty fields the no-network
// text wins. The login comes next, so a bad licence while logged out still gets the login text.
// Then come the licence format and the trimmed file number. An empty error means the form may
// send.
void TestCardForms::licenceChecks_data()
{
    QTest::addColumn<bool>("networking");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("fileNumber");
    QTest::addColumn<QString>("error");
    const QString valid = QStringLiteral("440305197511230011");
    QTest::newRow("offline, logged out") << false << false << ""
                                         << "" << ServiceCall::noNetworkText();
    QTest::newRow("logged out, bad licence") << true << false << "123"
                                             << "" << QStringLiteral("请先注册登录。");
    QTest::newRow("bad licence") << true << true << "123"
                                 << "1" << QStringLiteral("请输入有效的身份证号码");
    // Three blanks trim to nothing and ask for the file number, while " 9903 " passes, so the
    // length of the file number is not checked here.
    QTest::newRow("spaces for file number")
        << true << true << valid << "   " << QStringLiteral("请输入档案编号");
    QTest::newRow("file number around spaces") << true << true << valid << " 9903 " << QString();
    // A 15-character licence number passes the format check along with 18-character ones.
    QTest::newRow("fifteen-character licence") << true << true << "110105880315002"
                                               << "990100030150" << QString();
}

void TestCardForms::licenceChecks()
{
    QFETCH(bool, networking);
    QFETCH(bool, online);
    QFETCH(QString, licence);
    QFETCH(QString, fileNumber);
    QFETCH(QString, error);
    QCOMPARE(CardForms::licenceError(networking, online, licence, fileNumber), error);
}

void TestCardForms::typedIdNumber()
{
    // A trailing lower-case x is upper-cased.
    QCOMPARE(CardForms::typedIdNumber(QStringLiteral("33010619920607017x")),
             QStringLiteral("33010619920607017X"));
    // A 19-character entry is cut to its first 18 characters.
    QCOMPARE(CardForms::typedIdNumber(QStringLiteral("1234567890123456789")),
             QStringLiteral("123456789012345678"));
}

// For 18 characters the 17th character decides (odd means male). For 15 the last one decides. Any
// other length, an empty number, or a non-digit in that position opens as female: in
// "1101051990010100X7" the 17th character is X.
void TestCardForms::sexShownAndTheLock_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("male");
    QTest::newRow("17th odd") << "110105199001010037" << true;
    QTest::newRow("17th even") << "110105198803150029" << false;
    QTest::newRow("17th zero") << "110105199001010003" << false;
    QTest::newRow("15 odd last") << "110105880315003" << true;
    QTest::newRow("15 even last") << "110105880315002" << false;
    QTest::newRow("other length") << "1101051990010100" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a digit") << "1101051990010100X7" << false;
}

void TestCardForms::sexShownAndTheLock()
{
    QFETCH(QString, number);
    QFETCH(bool, male);
    QCOMPARE(CardForms::opensAsMale(number), male);
    // The lock depends on the status only, so it is checked the same way in each row: "5" and "1"
    // lock, while "2" and the empty status do not.
    QVERIFY(CardForms::isCertificationLocked(QStringLiteral("5")));
    QVERIFY(CardForms::isCertificationLocked(QStringLiteral("1")));
    QVERIFY(!CardForms::isCertificationLocked(QStringLiteral("2")));
    QVERIFY(!CardForms::isCertificationLocked(QString()));
}

// The index is the button tapped in the sheet. With a camera, 0 opens the library, 1 the camera
// and 2 cancels. Without one, 0 opens the saved album and 1 cancels.
void TestCardForms::pickerSources_data()
{
    using S = ImagePicker::SourceType;
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("source"); // -1: nothing opens
    QTest::newRow("camera: library") << true << 0 << int(S::PhotoLibrary);
    QTest::newRow("camera: camera") << true << 1 << int(S::Camera);
    QTest::newRow("camera: cancel") << true << 2 << -1;
    QTest::newRow("no camera: album") << false << 0 << int(S::SavedPhotosAlbum);
    QTest::newRow("no camera: cancel") << false << 1 << -1;
}

void TestCardForms::pickerSources()
{
    QFETCH(bool, camera);
    QFETCH(int, index);
    QFETCH(int, source);
    const auto chosen = MyZORViewController::pickerSource(camera, index);
    // An empty result, meaning no picker opens, is mapped to -1 so that both sides compare as
    // ints.
    QCOMPARE(chosen ? int(*chosen) : -1, source);
}

// 2000×2000 shrinks to 280×280, and 200×200 is left as it is, so nothing is enlarged. For 100×1136
// both sides halve to 50×568 and the aspect ratio is kept; the width is already under 280, so the
// height is the side that binds there.
void TestCardForms::avatarSizeSent_data()
{
    QTest::addColumn<QSize>("cropped");
    QTest::addColumn<QSize>("sent");
    QTest::newRow("large square") << QSize(2000, 2000) << QSize(280, 280);
    QTest::newRow("small") << QSize(200, 200) << QSize(200, 200);
    QTest::newRow("tall") << QSize(100, 1136) << QSize(50, 568);
}

void TestCardForms::avatarSizeSent()
{
    QFETCH(QSize, cropped);
    QFETCH(QSize, sent);
    // The colour does not matter, since only the compressed size is compared.
    QImage image(cropped, QImage::Format_RGB32);
    image.fill(Qt::red);
    QCOMPARE(ImageUtil::imageCompress(image, CardForms::avatarLimit()).size(), sent);
}

// Only absolute http and https strings are kept. A file or script scheme, a bare path, a blank
// string, a missing key and a number all give an empty URL, and the old avatar then stays.
void TestCardForms::avatarAddressKept_data()
{
    QTest::addColumn<QJsonValue>("url");
    QTest::addColumn<QString>("kept"); // "" when the old avatar stays
    QTest::newRow("http") << QJsonValue("http://127.0.0.1:8080/zor/files/a.png")
                          << "http://127.0.0.1:8080/zor/files/a.png";
    QTest::newRow("https") << QJsonValue("https://img.example.org/a.png")
                           << "https://img.example.org/a.png";
    QTest::newRow("a file") << QJsonValue("file:///etc/passwd") << "";
    QTest::newRow("a script") << QJsonValue("javascript:alert(1)") << "";
    QTest::newRow("a path only") << QJsonValue("/zor/files/a.png") << "";
    QTest::newRow("blank") << QJsonValue("") << "";
    QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << "";
    QTest::newRow("a number") << QJsonValue(12) << "";
}

void TestCardForms::avatarAddressKept()
{
    QFETCH(QJsonValue, url);
    QFETCH(QString, kept);
    // The reply reports success with errCode "0", so only `url` decides the outcome.
    QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")}};
    // Nothing is inserted for the undefined row, so "none" tests a missing key rather than a null
    // value.
    if (!url.isUndefined())
        reply.insert(QStringLiteral("url"), url);
    QCOMPARE(UserCentreApi::avatarUrl(reply).toString(), kept);
}

ZOR_TEST_MAIN(TestCardForms)
#include "tst_cardforms.moc"
