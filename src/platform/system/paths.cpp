/*
 * Holds the five application folders and builds file names under them. `standard` takes data,
 * caches and config from Qt's writable locations and puts documents in a Documents folder under
 * data. It takes the bundle from ZOR_BUNDLE_DIR, or else ../share/zor beside the executable. The
 * file helpers only join strings; `documentsFolder` is the one method that touches the disk.
 */
#include "platform/system/paths.h"

#include "platform/system/privatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

Paths::Paths(const QString &documents,
             const QString &caches,
             const QString &bundle,
             const QString &data,
             const QString &config)
    : m_documents(documents)
    , m_caches(caches)
    , m_bundle(bundle)
    , m_data(data)
    , m_config(config)
{}

Paths Paths::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString bundle = qEnvironmentVariable("ZOR_BUNDLE_DIR");
    if (bundle.isEmpty())
        bundle = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/../share/zor"));
    return Paths(data + QStringLiteral("/Documents"),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
                 bundle,
                 data,
                 QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString Paths::documentsFolder(const QString &name) const
{
    const QString folder = documentsFile(name);
    // The folder and any missing parents get owner-only rights. Any failure gives an empty string,
    // not a path.
    if (!PrivateFolder::make(folder))
        return {};
    return folder;
}

QString Paths::bundleFile(const QString &name) const
{
    // Nothing checks `name` or the base here. An empty bundle yields "/" followed by the name.
    return m_bundle + QLatin1Char('/') + name;
}

QString Paths::documentsFile(const QString &name) const
{
    return m_documents + QLatin1Char('/') + name;
}
