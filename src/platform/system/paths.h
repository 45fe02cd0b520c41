#pragma once

#include <QString>

// The folders of the application. Tests point them all into a temporary folder.
class Paths
{
public:
    Paths() = default;
    Paths(const QString &documents, const QString &caches, const QString &bundle,
          const QString &data, const QString &config);

    // The production layout: documents, caches and data under the user's folders, the
    // read-only bundle beside the executable (../share/zor).
    static Paths standard();

    QString documents() const { return m_documents; }
    QString caches() const { return m_caches; }
    // Read-only resources shipped with the application, such as the reference database.
    QString bundle() const { return m_bundle; }
    // Private application data: the secure store, the device identifier, local kit logs.
    QString data() const { return m_data; }
    // The user defaults file lives here.
    QString config() const { return m_config; }

    // The folder `name` inside documents, created on demand; empty when that fails.
    QString documentsFolder(const QString &name) const;
    QString bundleFile(const QString &name) const;
    QString documentsFile(const QString &name) const;

private:
    QString m_documents;
    QString m_caches;
    QString m_bundle;
    QString m_data;
    QString m_config;
};
