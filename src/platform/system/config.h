#pragma once

#include <QString>
#include <QVariantMap>

// Read-only configuration: the addresses and keys the application needs from outside,
// loaded from an INI file ("section/key" names). Nothing of it is compiled into the code.
class Config
{
public:
    Config() = default;
    explicit Config(const QVariantMap &values)
        : m_values(values)
    {
    }

    // Loads an INI file (a Qt resource path works too). On failure returns false and sets
    // `error` to a one-line description.
    static bool load(const QString &fileName, Config *config, QString *error);

    QString string(const QString &key) const { return m_values.value(key).toString(); }
    int integer(const QString &key, int fallback = 0) const;
    bool contains(const QString &key) const { return m_values.contains(key); }
    void set(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    QVariantMap values() const { return m_values; }

    // The key of the entry that holds the base address of the server the application talks
    // to; the application names it when it reads its settings. Map addresses expand
    // "{server}" to that address, and pages may always load from it.
    void setServerKey(const QString &key) { m_serverKey = key; }
    QString serverKey() const { return m_serverKey; }
    // That entry's value, trimmed; empty while no key is named.
    QString server() const;

private:
    QVariantMap m_values;
    QString m_serverKey;
};
