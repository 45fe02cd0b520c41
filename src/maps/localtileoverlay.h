#pragma once

#include "platform/kits/map/mapoverlay.h"

// A tile overlay whose tiles are files of the application bundle: tile (x, y) of level z is
// "localtiles/<z>/<z>_<x>_<y>.png".
class LocalTileOverlay : public MapTileOverlay
{
public:
    static inline const QString ErrorDomain = QStringLiteral("MATileLoadErrorDomain");

    // The file of a tile, relative to the bundle.
    static QString tileFile(const MapTilePath &path);
    void loadTile(const MapTilePath &path, TileResult result) override;
};
