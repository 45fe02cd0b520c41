#pragma once

#include <QJsonObject>
#include <QString>

// The request envelope's authentication block, and where the reference database lies.
class NSConfig
{
public:
    // "zor.db" in the documents folder when a copy exists there, else the bundle's copy.
    static QString filePath();
};
