#include "devserver.h"
#include "handlers.h"

#include <QFile>

// The reference database update: the version call names the newer database and where to
// fetch it; the file itself is served under /zor/files/zor.db.
void registerSystemHandlers(DevServer &server)
{
    QFile offered(QStringLiteral(":/devserver/db/zor.db"));
    if (offered.open(QIODevice::ReadOnly))
        server.addFile(QStringLiteral("zor.db"), offered.readAll(), "application/octet-stream");

    server.addHandler(QStringLiteral("system_DbVersions"),
                      [](const CallRequest &, DevServer &server) {
                          QJsonObject reply = DevServer::success();
                          reply.insert(QStringLiteral("number"), ZOR_OFFERED_DB_VERSION);
                          reply.insert(QStringLiteral("url"),
                                       QString(server.baseUrl().toString()
                                               + QStringLiteral("/zor/files/zor.db")));
                          return reply;
                      });
}
