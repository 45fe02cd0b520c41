#pragma once

#include "database.h"
#include "referencerecords.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

// Reads the reference database "zor.db". Each call opens its own read-only connection and
// closes it before returning. A result whose isOpenFailure() is true is the case where the
// screens log "数据库打开失败"; any failure comes with empty rows.
class ReferenceDatabase
{
public:
    // The database at NSConfig::filePath() (documents copy, else the bundle's).
    ReferenceDatabase();
    explicit ReferenceDatabase(const QString &path);

    QString path() const { return m_path; }

    // Tables a reference database must have; a downloaded file lacking one is refused.
    static QStringList expectedTables();

    // The version of this file: the last row of the "version" table, 0 when it has none.
    DbResult<int> version();
    // Version of the downloaded copy in the documents folder; 0 when there is none, when it
    // cannot be opened or when its version table has no row. The bundle copy is not read.
    static int documentsCopyVersion();

    // Cities to switch to (kj), in table order.
    DbResult<QList<CurCity>> cities();
    // GUID of the city of that name (the last matching row); a null text when none matches.
    DbResult<QString> cityGuid(const QString &cityName);

    // Plate types in ascending row id.
    DbResult<QList<CarType>> plateTypes();
    // Plate prefixes of the province's cities, in table order.
    DbResult<QList<CarCity>> plateCities();
    // The prefix row of a city (the last matching row); none when no row matches.
    DbResult<std::optional<CarCity>> plateCity(const QString &cityName);
    // Province characters for plates (RecordProvinceCode), blanks removed, in row order.
    DbResult<QStringList> provincePrefixes();

    // City bureaus of the province that are service points, by their display order.
    DbResult<QList<GAModel>> cityBureaus();
    // Units under an organisation (by its ORGID) that are service points.
    DbResult<QList<GAModel>> childOrganisations(const QString &parentOrgId);

    // The casedata texts of the guide rows of one police type ("1", "6", "15"...), in the
    // order the rows are stored. A code that is not a number matches no row.
    DbResult<QStringList> caseListData(const QString &caseType);
    // The items of one casedata text; `parsed` tells whether the text was a JSON object.
    static QList<znModel> guideItems(const QString &caseData, bool *parsed = nullptr);
    // All guide items of a police type, rows one after another.
    DbResult<QList<znModel>> guideItemsOfType(const QString &caseType);

    // Traffic-police guide categories, in table order.
    DbResult<QList<bsznModel>> guideCategories();
    // The guide of a traffic-police category: the casedata of the last row with that code,
    // parsed; none when no row has the code or its text is not a JSON object.
    DbResult<std::optional<QJsonObject>> guideDetails(const QString &categoryCode);

    // The address table of a police type: "3" jg, "1", "6" and "9" CRJ, "15" kj, "8" xf;
    // a null text for any other code.
    static QString officeTable(const QString &policeType);
    // Offices of a police type in the city with that organisation GUID, in table order.
    DbResult<QList<bldzModel>> offices(const QString &policeType, const QString &cityGuid);

    // Parses a JSON object text; logs and gives none when it is not one.
    static std::optional<QJsonObject> jsonObject(const QString &text);

private:
    DbResult<QList<DbRow>> query(const QString &sql, const QVariantList &values = {});

    QString m_path;
};
