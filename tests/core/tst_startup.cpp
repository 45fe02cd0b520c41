/*
 * Checks readStartupOptions, which turns an argument list and a process environment into a
 * StartupOptions config, or else fails with a one-line error. The server base URL comes from
 * --server, given as a separate value or with "=", else from ZOR_SERVER_URL, else from a built-in
 * default. The URL must use http or https and name a host. A --settings file replaces the built-in
 * settings; it must exist and hold every required key.
 */
#include "core/startup.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void options_data();
    void options();
    void settingsFile();
};

// A row with an empty expected server is a refusal, and errorPart is then text that the error
// message must contain.
void TestStartup::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("envServer");
    QTest::addColumn<QString>("server"); // expected base URL, empty when refused
    QTest::addColumn<QString>("errorPart");

    const QString builtIn = QStringLiteral("http://zor.lanhe-gat.example:8080");
    QTest::newRow("defaults") << QStringList{} << QString() << builtIn << QString();
    QTest::newRow("command line") << QStringList{QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:5555")}
                                  << QString() << QStringLiteral("http://127.0.0.1:5555") << QString();
    QTest::newRow("equals form") << QStringList{QStringLiteral("--server=https://gat.example.org")}
                                 << QString() << QStringLiteral("https://gat.example.org") << QString();
    QTest::newRow("environment") << QStringList{} << QStringLiteral("http://10.0.0.1")
                                 << QStringLiteral("http://10.0.0.1") << QString();
    // When both a command-line value and an environment value are given, the command line takes
    // precedence.
    QTest::newRow("command line wins") << QStringList{QStringLiteral("--server"), QStringLiteral("http://a.example")}
                                       << QStringLiteral("http://b.example")
                                       << QStringLiteral("http://a.example") << QString();
    // An ftp scheme and a URL with no host are refused with the same message.
    QTest::newRow("not http") << QStringList{QStringLiteral("--server"), QStringLiteral("ftp://x.example")}
                              << QString() << QString() << QStringLiteral("not an http");
    QTest::newRow("no host") << QStringList{QStringLiteral("--server"), QStringLiteral("http://")}
                             << QString() << QString() << QStringLiteral("not an http");
    QTest::newRow("missing value") << QStringList{QStringLiteral("--server")} << QString() << QString()
                                   << QStringLiteral("needs a value");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << QString()
                                    << QString() << QStringLiteral("unknown option");
}

void TestStartup::options()
{
    QFETCH(QStringList, args);
    QFETCH(QString, envServer);
    QFETCH(QString, server);
    QFETCH(QString, errorPart);

    QProcessEnvironment env;
    if (!envServer.isEmpty())
        env.insert(QStringLiteral("ZOR_SERVER_URL"), envServer);
    StartupOptions options;
    QString error;
    // The first entry stands for the program name, as in a real argument list, so the options
    // start after it.
    const bool ok = readStartupOptions(QStringList{QStringLiteral("zor")} + args, env, &options, &error);
    if (server.isEmpty()) {
        QVERIFY(!ok);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        // Error messages must fit on one line.
        QVERIFY(!error.contains(QLatin1Char('\n')));
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(options.config.string(ConfigKey::serverBaseUrl), server);
    // The entry the platform reads as the server's address (map tiles, trusted pages).
    QCOMPARE(options.config.server(), server);
    // The built-in envelope keys have fixed lengths of 6 and 25 characters. The cipher key is the
    // same one the AES tests below use.
    QCOMPARE(options.config.string(ConfigKey::appKey).size(), 6);
    QCOMPARE(options.config.string(ConfigKey::appConstant).size(), 25);
    QCOMPARE(options.config.string(ConfigKey::aesKey), QStringLiteral("Hq3Wm9Vd2Rf7"));
}

// A missing settings file is refused with a "missing" error. A complete file's values replace the
// built-in ones. A file that holds only the server section is refused with a "lack" error.
void TestStartup::settingsFile()
{
    QTemporaryDir dir;
    StartupOptions options;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("none.ini"));
    QVERIFY(!readStartupOptions({QStringLiteral("zor"), QStringLiteral("--settings"), missing},
                                {}, &options, &error));
    QVERIFY(error.contains(QStringLiteral("missing")));

    QFile file(dir.filePath(QStringLiteral("mine.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The appConstant here is 25 characters, the same length as the built-in one.
    file.write("[server]\nbaseUrl=http://own.example\n[envelope]\nappKey=111111\n"
               "appConstant=ABCDEF0123456789ABCDEF012\n[cipher]\naesKey=k\n");
    file.close();
    QVERIFY2(readStartupOptions({QStringLiteral("zor"), QStringLiteral("--settings"), file.fileName()},
                                {}, &options, &error),
             qPrintable(error));
    QCOMPARE(options.config.string(ConfigKey::serverBaseUrl), QStringLiteral("http://own.example"));
    QCOMPARE(options.config.string(ConfigKey::appKey), QStringLiteral("111111"));

    QFile partial(dir.filePath(QStringLiteral("partial.ini")));
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write("[server]\nbaseUrl=http://own.example\n");
    partial.close();
    QVERIFY(!readStartupOptions({QStringLiteral("zor"), QStringLiteral("--settings"), partial.fileName()},
                                {}, &options, &error));
    QVERIFY(error.contains(QStringLiteral("lack")));
}

ZOR_TEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
