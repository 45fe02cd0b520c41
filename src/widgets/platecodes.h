#pragma once

#include "core/db/referencedatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The plate types and plate prefixes of the reference database, as the vehicle forms use
// them (the move-my-car form too). A form loads them once, when its view loads, and keeps
// them for its lifetime; a database that cannot be opened leaves the lists empty (logged as
// "数据库打开失败"), and the form is built all the same.
class PlateCodes
{
public:
    // Which lookup stands when a code occurs in several rows.
    enum class Match { First, Last };

    PlateCodes();
    explicit PlateCodes(const QString &databasePath);

    // Appends the plate types in ascending row id / the prefixes in table order. False when
    // the database could not be read.
    bool searchCarType();
    bool searchCarCity();
    // The prefix text of the session city's row (the last matching row); none when no row
    // matches or the database cannot be read.
    std::optional<QString> searchCurCity(const QString &cityName);

    const QList<CarType> &carTypes() const { return m_carTypes; }
    const QList<CarCity> &carCitys() const { return m_carCitys; }
    QStringList typeNames() const;
    QStringList prefixTexts() const;

    // The prefix a form starts with: the session city's, else the first row's ("" with no rows).
    QString defaultPrefix(const QString &sessionCity);
    // The row of a prefix text / of a plate-type name (the first that matches); -1 for none.
    int prefixRow(const QString &prefixText) const;
    int typeRowNamed(const QString &name) const;
    // The plate type with that code (exact text comparison); none when no row has it.
    std::optional<CarType> typeOfCode(const QString &code, Match match) const;

    // What a screen shows for a code no row has.
    static QString unknownTypeName() { return QStringLiteral("未知"); }

private:
    ReferenceDatabase m_db;
    QList<CarType> m_carTypes;
    QList<CarCity> m_carCitys;
};
