/*
 * Maps an item's type number to one of three fixed forms, lists each form's fields, checks the
 * entries before sending and builds the booking's JSON. Fields are matched to entries by tag, so
 * fields, submitError and bookingInfo all read the same tag-keyed hash that the view fills from
 * its text fields. The office rows have an empty key and are neither required nor ID-checked, so
 * they are shown but never checked or sent.
 */
#include "yuyueform.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"

namespace YuYueForm {

Kind kindOf(uint type)
{
    // Any type not listed, 0 included, gives Kind::None and so an empty form.
    switch (type) {
    case 1:
        return Kind::Birth;
    case 5:
        return Kind::Couple;
    case 14:
    case 15:
    case 17:
    case 24:
        return Kind::Applicant;
    default:
        return Kind::None;
    }
}

QList<Field> fields(Kind kind)
{
    using Input = Field::Input;
    switch (kind) {
    case Kind::Birth:
        // Tags run 150 to 156 in form order, with the date at DateTag (153) so the view can give
        // it the date picker. The last, keyless row is the office.
        return {
            {150, QStringLiteral("请输入父亲姓名"), QStringLiteral("xm1"), Input::Keyboard, true},
            {151, QStringLiteral("请输入母亲姓名"), QStringLiteral("xm2"), Input::Keyboard, true},
            {152, QStringLiteral("请输入婴儿姓名"), QStringLiteral("xm3"), Input::Keyboard, true},
            {DateTag,
             QStringLiteral("请输入婴儿出生时间"),
             QStringLiteral("csrq"),
             Input::Date,
             true},
            {154,
             QStringLiteral("请输入父亲身份证号码"),
             QStringLiteral("sfzh1"),
             Input::Keyboard,
             true,
             true},
            {155,
             QStringLiteral("请输入母亲身份证号码"),
             QStringLiteral("sfzh2"),
             Input::Keyboard,
             true,
             true},
            {156, QString(), QString(), Input::Office}};
    case Kind::Couple:
        return {
            {100, QStringLiteral("请输入男方姓名:"), QStringLiteral("xm1"), Input::Keyboard, true},
            {101, QStringLiteral("请输入女方姓名:"), QStringLiteral("xm2"), Input::Keyboard, true},
            {102,
             QStringLiteral("请输入男方身份证号:"),
             QStringLiteral("sfzh1"),
             Input::Keyboard,
             true,
             true},
            {103,
             QStringLiteral("请输入女方身份证号:"),
             QStringLiteral("sfzh2"),
             Input::Keyboard,
             true,
             true},
            {104, QString(), QString(), Input::OfficeHint}};
    case Kind::Applicant:
        // The applicant form has no office row: two required fields, the second checked as an ID
        // number.
        return {{200,
                 QStringLiteral("请输入办理者姓名:"),
                 QStringLiteral("xm1"),
                 Input::Keyboard,
                 true},
                {201,
                 QStringLiteral("请输入办理者身份证号:"),
                 QStringLiteral("sfzh1"),
                 Input::Keyboard,
                 true,
                 true}};
    case Kind::None:
        break;
    }
    // Kind::None ends here with an empty list, so submitError lets any entries through and
    // bookingInfo sends only the fixed fields.
    return {};
}

QString dateText(const QDate &date)
{
    // For example, 2 March 2001 gives "2001-03-02".
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString submitError(bool networking, Kind kind, const QHash<int, QString> &entries)
{
    // The network comes first, so offline is reported even for an empty form.
    if (!networking)
        return ServiceCall::noNetworkText();
    const QList<Field> form = fields(kind);
    // All required fields are checked before any ID number. A blank name next to a bad ID reports
    // missing information, and a tag absent from the entries reads as empty, so it counts as
    // blank.
    for (const Field &field : form) {
        if (field.required && NSStringEx::isNullOrEmpty(entries.value(field.tag)))
            return QStringLiteral("请完善信息,重新提交。");
    }
    for (const Field &field : form) {
        // Reached only when every required entry is filled, and every ID field is required in
        // these forms.
        if (field.idNumber && !NSStringEx::isValidPersonID(entries.value(field.tag)))
            return QStringLiteral("请输入有效的身份证号码。");
    }
    return {};
}

QJsonObject bookingInfo(const Booking &booking)
{
    // The fixed fields come first. The type goes as decimal text, for example 5 as "5".
    QJsonObject info{{QStringLiteral("apptype"), QString::number(booking.item.type)},
                     {QStringLiteral("guid"), booking.item.guid},
                     {QStringLiteral("mobile"), booking.mobile},
                     {QStringLiteral("pcs1"), booking.item.depName},
                     {QStringLiteral("userId"), booking.userId}};
    for (const Field &field : fields(booking.kind)) {
        // Entries go as typed, untrimmed, and a tag missing from the hash sends an empty string.
        if (!field.key.isEmpty())
            info.insert(field.key, booking.entries.value(field.tag));
    }
    return info;
}

} // namespace YuYueForm
