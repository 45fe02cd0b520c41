#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: one application object for the whole run (plugins, the
// SQLite driver and QSettings need it), and a scratch folder for targets that read files.
namespace FuzzSupport {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "zor-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole run
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline const QTemporaryDir &scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

// Writes `content` to `name` in the scratch folder, replacing what was there.
inline QString writeScratchFile(const QString &name, const QByteArray &content)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

} // namespace FuzzSupport
