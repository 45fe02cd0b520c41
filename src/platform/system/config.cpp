/*
 * Loads settings from an INI file into a flat map keyed "section/key" and reads typed values from
 * it. `load` checks, in order, that the file exists, that it opens for reading and that it parses
 * without error. It reports the first failure in `error` and leaves `config` untouched. `*config`
 * is replaced only on success.
 */
#include "platform/system/config.h"

#include <QFile>
#include <QSettings>

bool Config::load(const QString &fileName, Config *config, QString *error)
{
    QFile file(fileName);
    if (!file.exists()) {
        *error = QStringLiteral("settings file %1 is missing").arg(fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("settings file %1 is not readable").arg(fileName);
        return false;
    }
    // The open only tests readability. QSettings reads the file again by its name.
    file.close();
    QSettings settings(fileName, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("settings file %1 is malformed").arg(fileName);
        return false;
    }
    QVariantMap values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    *config = Config(values);
    return true;
}

int Config::integer(const QString &key, int fallback) const
{
    bool ok = false;
    // `toInt` fails both for a missing key and for non-numeric text, so "abc" and an absent key
    // both give `fallback`.
    const int v = m_values.value(key).toInt(&ok);
    return ok ? v : fallback;
}

QString Config::server() const
{
    // A named key that is absent from the map also gives empty text, because `string` turns a
    // missing value into an empty string.
    return m_serverKey.isEmpty() ? QString() : string(m_serverKey).trimmed();
}
