/*
 * Loads map tiles from files in the application bundle and answers each request before returning.
 */
#include "localtileoverlay.h"

#include "platform/system/environment.h"

#include <QFile>

QString LocalTileOverlay::tileFile(const MapTilePath &path)
{
    // z fills both %1 places, so z 12, x 3421, y 1552 give "localtiles/12/12_3421_1552.png".
    return QStringLiteral("localtiles/%1/%1_%2_%3.png").arg(path.z).arg(path.x).arg(path.y);
}

void LocalTileOverlay::loadTile(const MapTilePath &path, TileResult result)
{
    QFile file(Environment::current().paths().bundleFile(tileFile(path)));
    if (!file.open(QIODevice::ReadOnly)) {
        result({}, {ErrorDomain, -1, QStringLiteral("load tile data error")});
        return;
    }
    result(file.readAll(), {});
}
