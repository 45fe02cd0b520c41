/*
 * Reads reference tables of an SQLite file into the record structs and parses the JSON guide texts
 * some tables hold. Every reader goes through query(), which opens a new read-only Database on
 * m_path, runs one select with bound values and keeps the connection only for that call, so calls
 * share nothing but the path. Each reader checks the row result first and, on failure, passes on
 * only the error; otherwise it maps each row by column name. guideItems() and guideDetails() both
 * turn stored text into objects through jsonObject().
 */
#include "referencedatabase.h"

#include "core/nsconfig.h"
#include "core/stringhelpers.h"
#include "platform/system/environment.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Fills GUID, ORGID, ORGNAME, ORGFULLNAME and PARENTGUID from the same-named sys_org columns, by
// position in the braces; cityBureaus() and childOrganisations() share it so both read the same
// columns.
GAModel organisation(const DbRow &row)
{
    return {row.text(QStringLiteral("GUID")),
            row.text(QStringLiteral("ORGID")),
            row.text(QStringLiteral("ORGNAME")),
            row.text(QStringLiteral("ORGFULLNAME")),
            row.text(QStringLiteral("PARENTGUID"))};
}

// Accepts a value stored either as a string or as a number. A number is printed with up to 16
// significant digits, so 12345678901234 gives "12345678901234" and 1.5 gives "1.5". A missing key,
// null, bool, array or object gives a null text.
QString jsonText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 16);
    return {};
}

// Carries a failed row query's error over into a result of another value type, with no rows.
template<typename T>
DbResult<T> failed(const DbResult<QList<DbRow>> &rows)
{
    return DbResult<T>(rows.error());
}

} // namespace

// id goes through intValue and the other four fields through jsonText, so a GUID or number sent as
// a JSON number still arrives as its digits.
znModel znModel::fromAttributes(const QJsonObject &item)
{
    znModel model;
    model.rowid = NSDictionaryExtend::intValue(item.value(QStringLiteral("id")));
    model.GUID = jsonText(item, QStringLiteral("GUID"));
    model.department = jsonText(item, QStringLiteral("department"));
    model.name = jsonText(item, QStringLiteral("name"));
    model.number = jsonText(item, QStringLiteral("number"));
    return model;
}

// The braces fill the fields in declaration order, so "key" lands in ORGID and "value" in ORGNAME;
// reordering the struct's fields would shift them.
GAModel GAModel::fromAttributes(const QJsonObject &entry)
{
    return {NSDictionaryExtend::stringForKey(entry, QStringLiteral("GUID")),
            NSDictionaryExtend::stringForKey(entry, QStringLiteral("key")),
            NSDictionaryExtend::stringForKey(entry, QStringLiteral("value")),
            NSDictionaryExtend::stringForKey(entry, QStringLiteral("ORGFULLNAME")),
            NSDictionaryExtend::stringForKey(entry, QStringLiteral("PARENTGUID"))};
}

GAModel GAModel::province()
{
    GAModel model;
    model.ORGID = ProvinceOrgId;
    model.ORGNAME = ProvinceName;
    return model;
}

bsznModel bsznModel::fromAttributes(const QJsonObject &item)
{
    bsznModel model;
    model.rowid = NSDictionaryExtend::intValue(item.value(QStringLiteral("id")));
    model.guid = NSDictionaryExtend::stringForKey(item, QStringLiteral("guid"));
    model.caseName = NSDictionaryExtend::stringForKey(item, QStringLiteral("caseName"));
    return model;
}

// The path is copied once here; later changes to what NSConfig::filePath() returns do not affect
// this object.
ReferenceDatabase::ReferenceDatabase()
    : m_path(NSConfig::filePath())
{}

ReferenceDatabase::ReferenceDatabase(const QString &path)
    : m_path(path)
{}

QStringList ReferenceDatabase::expectedTables()
{
    return {QStringLiteral("version"),
            QStringLiteral("kj"),
            QStringLiteral("jg"),
            QStringLiteral("CRJ"),
            QStringLiteral("xf"),
            QStringLiteral("chePaiType"),
            QStringLiteral("chePaiCity"),
            QStringLiteral("RecordProvinceCode"),
            QStringLiteral("sys_org"),
            QStringLiteral("ZOR_CASELIST"),
            QStringLiteral("JGYETYPE"),
            QStringLiteral("JGBusincess")};
}

DbResult<QList<DbRow>> ReferenceDatabase::query(const QString &sql, const QVariantList &values)
{
    Database db;
    const DbError opened = db.open(m_path, Database::ReadOnly);
    // An open failure comes back as the result's error, so callers see it exactly like a failed
    // select.
    if (!opened.ok())
        return opened;
    return db.select(sql, values);
}

DbResult<int> ReferenceDatabase::version()
{
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM \"version\";"));
    if (!rows.ok())
        return DbResult<int>(rows.error(), 0);
    int version = 0;
    // Later rows overwrite earlier ones: with versions 3 then 5 in table order the result is 5; an
    // empty table leaves 0.
    for (const DbRow &row : rows.value())
        version = int(row.integer(QStringLiteral("version")));
    return version;
}

int ReferenceDatabase::documentsCopyVersion()
{
    const QString path = Environment::current().paths().documentsFile(QStringLiteral("zor.db"));
    // A missing file gives 0 without trying to open it.
    if (!QFileInfo::exists(path))
        return 0;
    // A failed read yields the 0 that version() puts beside its error, so an unreadable copy
    // counts as version 0.
    return ReferenceDatabase(path).version().value();
}

DbResult<QList<CurCity>> ReferenceDatabase::cities()
{
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM kj"));
    if (!rows.ok())
        return failed<QList<CurCity>>(rows);
    QList<CurCity> cities;
    for (const DbRow &row : rows.value())
        cities.append({row.text(QStringLiteral("guid")), row.text(QStringLiteral("dept"))});
    return cities;
}

DbResult<QString> ReferenceDatabase::cityGuid(const QString &cityName)
{
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM kj WHERE dept = ?"), {cityName});
    if (!rows.ok())
        return failed<QString>(rows);
    QString guid;
    // The last matching row wins; with no match guid stays a null QString.
    for (const DbRow &row : rows.value())
        guid = row.text(QStringLiteral("guid"));
    return guid;
}

DbResult<QList<CarType>> ReferenceDatabase::plateTypes()
{
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM chePaiType ORDER BY rowid ASC;"));
    if (!rows.ok())
        return failed<QList<CarType>>(rows);
    QList<CarType> types;
    for (const DbRow &row : rows.value()) {
        // rowid comes from the explicit rowid column of the SELECT and is narrowed to qint32.
        types.append({qint32(row.integer(QStringLiteral("rowid"))),
                      row.text(QStringLiteral("dm_code")),
                      row.text(QStringLiteral("dm_name")),
                      row.text(QStringLiteral("yx_biaoshi"))});
    }
    return types;
}

// Shared by plateCities() and plateCity() so both map rowid, cp_daihao and city_name alike.
static CarCity plateCityOf(const DbRow &row)
{
    return {qint32(row.integer(QStringLiteral("rowid"))),
            row.text(QStringLiteral("cp_daihao")),
            row.text(QStringLiteral("city_name"))};
}

DbResult<QList<CarCity>> ReferenceDatabase::plateCities()
{
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM chePaiCity;"));
    if (!rows.ok())
        return failed<QList<CarCity>>(rows);
    QList<CarCity> cities;
    for (const DbRow &row : rows.value())
        cities.append(plateCityOf(row));
    return cities;
}

DbResult<std::optional<CarCity>> ReferenceDatabase::plateCity(const QString &cityName)
{
    const auto rows
        = query(QStringLiteral("SELECT rowid, * FROM chePaiCity WHERE city_name = ?"), {cityName});
    if (!rows.ok())
        return failed<std::optional<CarCity>>(rows);
    std::optional<CarCity> city;
    // The last matching row wins; with no match the optional stays empty, which is still a
    // success.
    for (const DbRow &row : rows.value())
        city = plateCityOf(row);
    return city;
}

DbResult<QStringList> ReferenceDatabase::provincePrefixes()
{
    const auto rows
        = query(QStringLiteral("SELECT rowid, * FROM RecordProvinceCode ORDER BY rowid ASC;"));
    if (!rows.ok())
        return failed<QStringList>(rows);
    QStringList prefixes;
    for (const DbRow &row : rows.value())
        prefixes.append(row.text(QStringLiteral("CodeName")).remove(QLatin1Char(' ')));
    return prefixes;
}

DbResult<QList<GAModel>> ReferenceDatabase::cityBureaus()
{
    // Only direct children of the same id as GAModel::ProvinceOrgId with ISSTATIONED = 1 are
    // taken. ORDERINDEX is cast so that "10" sorts after "9" instead of in text order.
    const auto rows = query(QStringLiteral(
        "SELECT rowid, * FROM sys_org WHERE PARENTGUID = '990000000000' AND ISSTATIONED = 1 "
        "ORDER BY CAST(ORDERINDEX AS int) ASC;"));
    if (!rows.ok())
        return failed<QList<GAModel>>(rows);
    QList<GAModel> bureaus;
    for (const DbRow &row : rows.value())
        bureaus.append(organisation(row));
    return bureaus;
}

DbResult<QList<GAModel>> ReferenceDatabase::childOrganisations(const QString &parentOrgId)
{
    // No ORDER BY here, so the units come in whatever order SQLite returns them.
    const auto rows = query(
        QStringLiteral("SELECT rowid, * FROM sys_org WHERE PARENTGUID = ? AND ISSTATIONED = 1"),
        {parentOrgId});
    if (!rows.ok())
        return failed<QList<GAModel>>(rows);
    QList<GAModel> units;
    for (const DbRow &row : rows.value())
        units.append(organisation(row));
    return units;
}

DbResult<QStringList> ReferenceDatabase::caseListData(const QString &caseType)
{
    // The type was once written into the statement unquoted, so "15" matched a stored 15:
    // bind it as the number it names; text that is no number names no type.
    bool isNumber = false;
    // trimmed() lets " 15 " count as 15, while "15a" or an empty text fails the conversion.
    const qlonglong type = caseType.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        // Still open the file, so a missing database is reported as such.
        const auto rows = query(QStringLiteral("SELECT 1"));
        if (!rows.ok())
            return failed<QStringList>(rows);
        return QStringList();
    }
    // The type is bound as a qlonglong, so it compares with stored integers.
    const auto rows
        = query(QStringLiteral("SELECT rowid, * FROM ZOR_CASELIST WHERE case_type = ?"), {type});
    if (!rows.ok())
        return failed<QStringList>(rows);
    QStringList data;
    for (const DbRow &row : rows.value())
        data.append(row.text(QStringLiteral("casedata")));
    return data;
}

std::optional<QJsonObject> ReferenceDatabase::jsonObject(const QString &text)
{
    // Only a null QString skips the parser silently; any other text is parsed, and a malformed one
    // is logged.
    if (text.isNull())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("json解析失败：%1").arg(error.errorString());
        return std::nullopt;
    }
    // Valid JSON that is an array or a scalar gives none without a warning.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QList<znModel> ReferenceDatabase::guideItems(const QString &caseData, bool *parsed)
{
    const std::optional<QJsonObject> object = jsonObject(caseData);
    if (parsed)
        *parsed = object.has_value();
    QList<znModel> items;
    if (!object)
        return items;
    // Only the resultData member is read; an element that is not an object converts to an empty
    // QJsonObject, which gives a znModel with default fields.
    const QJsonArray list
        = NSDictionaryExtend::objectsIn(object->value(QStringLiteral("resultData")));
    for (const QJsonValue &item : list)
        items.append(znModel::fromAttributes(item.toObject()));
    return items;
}

DbResult<QList<znModel>> ReferenceDatabase::guideItemsOfType(const QString &caseType)
{
    const auto data = caseListData(caseType);
    if (!data.ok())
        return DbResult<QList<znModel>>(data.error());
    QList<znModel> items;
    // A text that does not parse adds no items instead of failing the whole list; only a database
    // error makes the result fail.
    for (const QString &text : data.value())
        items.append(guideItems(text));
    return items;
}

DbResult<QList<bsznModel>> ReferenceDatabase::guideCategories()
{
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM JGYETYPE;"));
    if (!rows.ok())
        return failed<QList<bsznModel>>(rows);
    QList<bsznModel> categories;
    for (const DbRow &row : rows.value()) {
        // Column and field names differ here: id fills rowid, value fills guid and text fills
        // caseName.
        categories.append({qint32(row.integer(QStringLiteral("id"))),
                           row.text(QStringLiteral("value")),
                           row.text(QStringLiteral("text"))});
    }
    return categories;
}

DbResult<std::optional<QJsonObject>> ReferenceDatabase::guideDetails(const QString &categoryCode)
{
    const auto rows
        = query(QStringLiteral("SELECT rowid, * FROM JGBusincess WHERE YWLX = ?"), {categoryCode});
    if (!rows.ok())
        return failed<std::optional<QJsonObject>>(rows);
    std::optional<QJsonObject> details;
    for (const DbRow &row : rows.value())
        details = jsonObject(row.text(QStringLiteral("casedata")));
    return details;
}

QString ReferenceDatabase::officeTable(const QString &policeType)
{
    // Codes are compared as exact text, so " 3" or "03" match no table.
    if (policeType == QLatin1String("3"))
        return QStringLiteral("jg");
    if (policeType == QLatin1String("1") || policeType == QLatin1String("6")
        || policeType == QLatin1String("9"))
        return QStringLiteral("CRJ");
    if (policeType == QLatin1String("15"))
        return QStringLiteral("kj");
    if (policeType == QLatin1String("8"))
        return QStringLiteral("xf");
    return {};
}

DbResult<QList<bldzModel>> ReferenceDatabase::offices(const QString &policeType,
                                                      const QString &cityGuid)
{
    const QString table = officeTable(policeType);
    // An unknown police type gives an empty list with no error, and no file is opened.
    if (table.isNull())
        return QList<bldzModel>();
    // The table name comes from the fixed list above, never from the caller's text.
    const auto rows = query(QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE guid = ?").arg(table),
                            {cityGuid});
    if (!rows.ok())
        return failed<QList<bldzModel>>(rows);
    QList<bldzModel> offices;
    for (const DbRow &row : rows.value()) {
        // rowid is read as text here, unlike the qint32 row ids of the other records.
        offices.append({row.text(QStringLiteral("rowid")),
                        row.text(QStringLiteral("guid")),
                        row.text(QStringLiteral("dept")),
                        row.text(QStringLiteral("phone")),
                        row.text(QStringLiteral("gzsj")),
                        row.text(QStringLiteral("address"))});
    }
    return offices;
}
