#pragma once

#include "platform/system/environment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

// The reference database built from resources/db/zor.sql (see resources/CMakeLists.txt), in
// the build's bundle folder beside the programs' folder. Found from the program rather than
// compiled in, so a build in another folder compiles the tests from the cache.
inline QString builtReferenceDb()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zor/zor.db");
}

// Copies the built database into the fake environment's bundle folder, where the
// application looks for it; returns the copy's path.
inline QString installBundledReferenceDb()
{
    const QString target = Environment::current().paths().bundleFile(QStringLiteral("zor.db"));
    QFile::remove(target);
    QFile::copy(builtReferenceDb(), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

inline QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
