/*
 * Command-line front of the local development service: it reads --port, --refuse and --hostile,
 * sets up a DevServer and runs its event loop. All options are read before the server exists, so
 * refusals and the hostile mode are in place before listen() opens the port. An unknown argument,
 * or an option missing its value, prints the usage and exits with 1; --help exits with 0.
 */
#include "devserver.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The service draws what it serves (map tiles, camera snapshots with their captions),
    // and text needs a GUI application's fonts; it never opens a window, so it needs no
    // display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quint16 port = 0;
    QStringList refused;
    HostileValues hostile = HostileValues::None;
    const QStringList args = QGuiApplication::arguments();
    // Index 0 is the program itself. Each option takes its value with ++i, so that value is never
    // read again as an option.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--refuse") && i + 1 < args.size()) {
            refused << args.at(++i);
        } else if (args.at(i) == QLatin1String("--hostile") && i + 1 < args.size()) {
            const std::optional<HostileValues> mode = Hostile::fromName(args.at(++i));
            if (!mode) {
                std::fprintf(stderr, "zor-devserver: no hostile mode %s\n", qPrintable(args.at(i)));
                return 1;
            }
            hostile = *mode;
        } else if (args.at(i) == QLatin1String("--port") && i + 1 < args.size()) {
            bool ok = false;
            const uint value = args.at(++i).toUInt(&ok);
            // toUInt accepts anything that fits an unsigned int, so 70000 passes with ok set; it
            // is refused here instead of wrapping to 4464 in the cast.
            if (!ok || value > 65535) {
                std::fprintf(stderr, "zor-devserver: bad port %s\n", qPrintable(args.at(i)));
                return 1;
            }
            port = static_cast<quint16>(value);
        } else {
            std::fprintf(stderr,
                         "Usage: zor-devserver [--port N] [--refuse CALL]... [--hostile MODE]\n"
                         "  --port N        0, the default, picks a free port\n"
                         "  --refuse CALL   answers the call (\"user_login\") with a refusal, "
                         "to see how the client takes one\n"
                         "  --hostile MODE  rewrites every text of every reply: long "
                         "(100,000 characters),\n"
                         "                  odd (direction controls, combining marks, emoji, "
                         "NUL, separators)\n"
                         "                  or markup\n");
            return args.at(i) == QLatin1String("--help") ? 0 : 1;
        }
    }

    DevServer server;
    server.setHostileValues(hostile);
    for (const QString &call : std::as_const(refused))
        server.refuse(call, QStringLiteral("1"), QStringLiteral("暂时无法查询，请稍后再试"));
    QString error;
    if (!server.listen(port, &error)) {
        std::fprintf(stderr, "zor-devserver: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("zor-devserver listening on %s\n", qPrintable(server.baseUrl().toString()));
    // stdout is buffered when it is a pipe; the flush lets a reading process see the address at
    // once.
    std::fflush(stdout);
    return app.exec();
}
