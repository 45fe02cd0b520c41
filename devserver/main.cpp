#include "devserver.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--port") && i + 1 < args.size()) {
            bool ok = false;
            const uint value = args.at(++i).toUInt(&ok);
            if (!ok || value > 65535) {
                std::fprintf(stderr, "zor-devserver: bad port %s\n", qPrintable(args.at(i)));
                return 1;
            }
            port = static_cast<quint16>(value);
        } else {
            std::fprintf(stderr, "Usage: zor-devserver [--port N]   (0, the default, picks a "
                                 "free port)\n");
            return args.at(i) == QLatin1String("--help") ? 0 : 1;
        }
    }

    DevServer server;
    QString error;
    if (!server.listen(port, &error)) {
        std::fprintf(stderr, "zor-devserver: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("zor-devserver listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}
