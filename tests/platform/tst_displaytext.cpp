#include "testmain.h"

#include "platform/ui/displaytext.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

// Texts from outside as they are shown: the bidirectional controls gone, line separators
// spaces, NUL gone, markup kept as the text it is.
class TestDisplayText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void neutralised_data();
    void neutralised();
    void everyTextOfAReply();
};

void TestDisplayText::neutralised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString rlo(QChar(0x202E));
    QTest::newRow("plain") << QStringLiteral("岚A·12345 罚款200元")
                           << QStringLiteral("岚A·12345 罚款200元");
    QTest::newRow("override reverses a mobile")
        << QString(rlo + QStringLiteral("13800138000")) << QStringLiteral("13800138000");
    QTest::newRow("every embedding, override and isolate")
        << QString::fromUtf16(u"\u202A1\u202B2\u202C3\u202D4\u202E5\u20666\u20677\u20688\u20699")
        << QStringLiteral("123456789");
    QTest::newRow("marks stay") << QString::fromUtf16(u"a\u200Eb\u200Fc")
                                << QString::fromUtf16(u"a\u200Eb\u200Fc");
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf16(u"第一行\u2028第二行\u2029第三段")
        << QStringLiteral("第一行 第二行 第三段");
    QTest::newRow("line breaks and tabs stay")
        << QStringLiteral("a\tb\nc\r\nd") << QStringLiteral("a\tb\nc\r\nd");
    QTest::newRow("NUL and other controls")
        << QStringLiteral("粤B") + QChar(0) + QStringLiteral("123") + QChar(7) + QChar(0x1B)
               + QStringLiteral("45")
        << QStringLiteral("粤B12345");
    QTest::newRow("markup is text") << QStringLiteral("<b>加粗</b><img src=x onerror=alert(1)>")
                                    << QStringLiteral("<b>加粗</b><img src=x onerror=alert(1)>");
    QTest::newRow("only controls") << QString(rlo + QChar(0x2066)) << QString();
    QTest::newRow("a surrogate pair stays")
        << QString(QStringLiteral("😀") + rlo) << QStringLiteral("😀");
}

void TestDisplayText::neutralised()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText::neutralised(text), shown);
    // Shown once, nothing more to change.
    QCOMPARE(DisplayText::neutralised(shown), shown);
}

void TestDisplayText::everyTextOfAReply()
{
    const QString rlo(QChar(0x202E));
    const QString huge = QString(100000, QLatin1Char('x')) + rlo + QString(100000, QChar(0x2028));
    const QJsonObject reply{
        {"errCode", "0"},
        {"msg", QString(rlo + QStringLiteral("成功"))},
        {"n", 12.5},
        {"b", true},
        {"z", QJsonValue()},
        {QString(rlo + QStringLiteral("key")), QStringLiteral("v")},
        {"resultData",
         QJsonArray{QJsonObject{{"mobile", QString(rlo + QStringLiteral("13800138000"))}},
                    QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
                    QJsonArray{huge}}}};
    QElapsedTimer timer;
    timer.start();
    const QJsonObject shown = DisplayText::neutralised(reply);
    QVERIFY2(timer.elapsed() < 1000, "a long text is no slower than its length");
    QCOMPARE(shown.value("msg").toString(), QStringLiteral("成功"));
    QCOMPARE(shown.value("n").toDouble(), 12.5);
    QCOMPARE(shown.value("b").toBool(), true);
    QVERIFY(shown.value("z").isNull());
    // Keys are the server's names, not shown.
    QCOMPARE(shown.value(QString(rlo + QStringLiteral("key"))).toString(), QStringLiteral("v"));
    const QJsonArray list = shown.value("resultData").toArray();
    QCOMPARE(list.at(0).toObject().value("mobile").toString(), QStringLiteral("13800138000"));
    QCOMPARE(list.at(1).toString(), QStringLiteral("ab"));
    const QString longText = list.at(2).toArray().at(0).toString();
    QCOMPARE(longText.size(), 200000);
    QCOMPARE(longText.count(QLatin1Char(' ')), 100000);
}

ZOR_TEST_APPLESS_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
