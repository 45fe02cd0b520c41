#pragma once

#include <QJsonObject>
#include <QString>

// Records read from the reference database "zor.db". Plain values; the screens keep lists
// of them.

// A plate type (table chePaiType).
struct CarType
{
    qint32 rowid = 0;
    QString dm_code; // sent to the service as HPZL
    QString dm_name; // shown to the user
    QString yx_biaoshi;

    friend bool operator==(const CarType &, const CarType &) = default;
};

// A plate prefix of one of the province's cities (table chePaiCity).
struct CarCity
{
    qint32 rowid = 0;
    QString cp_daihao; // as stored, possibly with blanks between the characters
    QString city_name;

    // The prefix as it is shown, put into fields and sent: every blank (U+0020) removed.
    QString prefixText() const { return QString(cp_daihao).remove(QLatin1Char(' ')); }

    friend bool operator==(const CarCity &, const CarCity &) = default;
};

// A city of the province to switch to (table kj).
struct CurCity
{
    QString GUID;
    QString name;

    friend bool operator==(const CurCity &, const CurCity &) = default;
};

// A public-security organisation (table sys_org, or an entry of the department query's reply).
struct GAModel
{
    QString GUID;
    QString ORGID; // the parent id of its units' lookups
    QString ORGNAME;
    QString ORGFULLNAME;
    QString PARENTGUID;

    // From the service's entry: "key" and "value" are the id and the name; a missing key or a
    // null leaves its field empty, a number gives its digits.
    static GAModel fromAttributes(const QJsonObject &entry);
    // The whole province: the provincial department's id and the province's name, nothing
    // else.
    static GAModel province();
    static inline const QString ProvinceOrgId = QStringLiteral("990000000000");
    static inline const QString ProvinceName = QStringLiteral("澜禾省");

    friend bool operator==(const GAModel &, const GAModel &) = default;
};

// A business-guide item (an element of resultData in ZOR_CASELIST.casedata).
struct znModel
{
    qint32 rowid = 0;
    QString GUID;
    QString department;
    QString name;
    QString number;

    static znModel fromAttributes(const QJsonObject &item);

    friend bool operator==(const znModel &, const znModel &) = default;
};

// A traffic-police guide category (table JGYETYPE).
struct bsznModel
{
    qint32 rowid = 0;
    QString guid; // the category's code, the YWLX of its guide in JGBusincess
    QString caseName;

    // From a reply item: "id" (its integer value, 0 when absent), "guid" and "caseName".
    static bsznModel fromAttributes(const QJsonObject &item);

    friend bool operator==(const bsznModel &, const bsznModel &) = default;
};

// An office where business is handled (tables jg, CRJ, kj, xf).
struct bldzModel
{
    QString rowid;
    QString guid;
    QString dept;
    QString phone;
    QString gzsj;
    QString address;

    friend bool operator==(const bldzModel &, const bldzModel &) = default;
};
