// The cost the client adds to one service call: building `info` and `auth`, encoding the
// query, decoding a 100 KB reply, checking its texts, and a full round trip through the shared
// client against the local department service beside a bare network-manager GET of the same URL.

#include "core/nsconfig.h"
#include "core/servicecall.h"
#include "core/serviceclient.h"
#include "core/sharemodel.h"
#include "core/startup.h"
#include "core/stringhelpers.h"

#include "devserver.h"

#include "platform/system/environment.h"
#include "platform/ui/displaytext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
}

QJsonObject sampleInfo()
{
    return {{QStringLiteral("userId"), QStringLiteral("10001")},
            {QStringLiteral("CPHM"), QStringLiteral("A1234")},
            {QStringLiteral("HPZL"), QStringLiteral("02")},
            {QStringLiteral("note"), QStringLiteral("a+b&c=d#中文")}};
}

QJsonObject bigReply()
{
    QJsonArray rows;
    int i = 0;
    while (QJsonDocument(rows).toJson(QJsonDocument::Compact).size() < 100 * 1024) {
        rows.append(
            QJsonObject{{QStringLiteral("id"), QString::number(i)},
                        {QStringLiteral("title"), QStringLiteral("澜禾省公安厅新闻标题 %1").arg(i)},
                        {QStringLiteral("time"), QStringLiteral("2026-12-13 10:30:00")}});
        ++i;
    }
    return DevServer::success(rows);
}

template<class F>
double microsPerRun(int runs, F &&f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        f();
    return double(t.nsecsElapsed()) / 1000.0 / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Figures of the client, not of a terminal: the per-call log lines stay off here.
    QLoggingCategory::setFilterRules(QStringLiteral("zor.*.info=false\nzor.devserver.info=false"));
    StartupOptions options;
    QString error;
    if (!readStartupOptions({QStringLiteral("bench")}, QProcessEnvironment(), &options, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    DevServer server;
    if (!server.listen(0, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QJsonObject reply = bigReply();
    server.addHandler(QStringLiteral("bench_list"),
                      [reply](const CallRequest &, DevServer &) { return reply; });
    options.config.set(ConfigKey::serverBaseUrl, server.baseUrl().toString());
    auto env = std::make_unique<Environment>();
    env->setConfig(options.config);
    Environment::install(std::move(env));
    ShareModel::shareInstance()->setNetWorking(true);

    const QJsonObject info = sampleInfo();
    const int runs = 5000;
    print("envelope build (info + auth)",
          microsPerRun(runs, [&] { (void)ServiceCall::envelope(info); }),
          "us");
    const QueryItems items = ServiceCall::envelope(info);
    print("query encoding",
          microsPerRun(runs, [&] { (void)ServiceClient::encodeQuery(items); }),
          "us");
    const QByteArray body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    print("reply size", body.size() / 1024.0, "KB");
    print("reply decode (100 KB)",
          microsPerRun(
              200, [&] { (void)ServiceResult::fromReply(QJsonDocument::fromJson(body).object()); }),
          "us");

    // What the client does to every reply's texts before a screen sees them: a look at the
    // bytes, which here find nothing to clean, and the walk through the values it spares.
    print("reply text check (100 KB, nothing to clean)",
          microsPerRun(200, [&] { (void)DisplayText::showsAsItIs(body); }),
          "us");
    const QJsonObject parsed = QJsonDocument::fromJson(body).object();
    print("reply text walk (100 KB, nothing to clean)",
          microsPerRun(200, [&] { (void)DisplayText::neutralised(parsed); }),
          "us");

    // Round trips: both sides fetch the same URL; ours also builds the envelope each time.
    ServiceClient &client = ServiceClient::sharedClient();
    QNetworkAccessManager &bare = Environment::current().network();
    QUrl url = client.urlForPath(QStringLiteral("app/bench_list"));
    url.setQuery(ServiceClient::encodeQuery(items), QUrl::StrictMode);

    auto ours = [&] {
        QEventLoop loop;
        client.get(
            QStringLiteral("app/bench_list"),
            ServiceCall::envelope(info),
            nullptr,
            [&](const QJsonObject &) { loop.quit(); },
            [&](const ServiceError &) { loop.quit(); });
        loop.exec();
    };
    auto reference = [&] {
        QEventLoop loop;
        QNetworkReply *r = bare.get(QNetworkRequest(url));
        QObject::connect(r, &QNetworkReply::finished, &loop, [&] {
            (void)QJsonDocument::fromJson(r->readAll());
            r->deleteLater();
            loop.quit();
        });
        loop.exec();
    };
    for (int i = 0; i < 20; ++i) {
        ours();
        reference();
    }
    // Interleaved rounds so both see the same machine load.
    const int rounds = 10;
    const int perRound = 30;
    double oursTotal = 0;
    double refTotal = 0;
    for (int r = 0; r < rounds; ++r) {
        oursTotal += microsPerRun(perRound, ours);
        refTotal += microsPerRun(perRound, reference);
    }
    const double oursMs = oursTotal / rounds / 1000.0;
    const double refMs = refTotal / rounds / 1000.0;
    print("round trip sharedClient", oursMs, "ms");
    print("round trip bare QNetworkAccessManager", refMs, "ms");
    std::printf("round trip ratio: %.3f\n", oursMs / refMs);
    Environment::uninstall();
    return 0;
}
