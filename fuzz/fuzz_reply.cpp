// A reply body as the client decodes it: JSON, the envelope's errCode and message, resultData,
// then the records the screens map from it and the model conversion by field tables.
#include "fuzzsupport.h"

#include "core/db/referencerecords.h"
#include "core/nsjsonmodel.h"
#include "core/servicecall.h"
#include "core/stringhelpers.h"
#include "home/homerules.h"
#include "home/newsrecords.h"
#include "query/queryrecords.h"
#include "vehicles/vehiclerecords.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A model with one field of every kind the conversion knows.
class FuzzModel final : public JsonModel
{
public:
    // Six fields, f0 to f5, one for each entry of kinds. Each getter and setter captures its index
    // i, so field f3 reads and writes values[3].
    QList<Field> fields() const override
    {
        QList<Field> list;
        const Field::Kind kinds[]
            = {Field::Bool, Field::Int, Field::Float, Field::Double, Field::Int64, Field::Object};
        for (int i = 0; i < 6; ++i) {
            list.append(
                {QStringLiteral("f%1").arg(i),
                 kinds[i],
                 [i](const JsonModel &m) { return static_cast<const FuzzModel &>(m).values[i]; },
                 [i](JsonModel &m, const QVariant &v) {
                     static_cast<FuzzModel &>(m).values[i] = v;
                 }});
        }
        return list;
    }
    // Sized for the six fields; the field lambdas reach it by index.
    QVariant values[6];
};

// Hands one object to every record mapper the screens use and to the generic model conversion. The
// results are dropped: only a crash or a sanitizer report matters.
void mapItem(const QJsonObject &item)
{
    VehicleModel::initWithAttributes(item).isSubscribed();
    wzModel::initWithAttributes(item);
    JZModel::initWithAttributes(item);
    NewsRecords::PageContent::of(newsModel::initWithAttributes(item));
    NewsRecords::PageContent::of(AdModel::initWithAttributes(item));
    YuYueModel::fromAttributes(item);
    HZModel::fromAttributes(item);
    YwModel::fromAttributes(item);
    AddressModel::fromAttributes(item);
    znModel::fromAttributes(item);
    bsznModel::fromAttributes(item);
    NSDictionaryExtend::intValue(item.value(QStringLiteral("id")));
    // stringForKey is asked for each key the object actually holds, whatever its value type.
    for (auto it = item.begin(); it != item.end(); ++it)
        NSDictionaryExtend::stringForKey(item, it.key());

    const QVariantMap dict = item.toVariantMap();
    // Looks the model up by the name registered in LLVMFuzzerInitialize. When a model comes back,
    // it is turned back into a dictionary and its properties are listed.
    std::unique_ptr<JsonModel> model
        = NSJSONModel::modelWithDict(dict, QStringLiteral("FuzzModel"));
    if (model) {
        NSJSONModel::dictionaryWithModel(model.get());
        NSJSONModel::propertiesInModel(model.get());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    NSJSONModel::registerClass(QStringLiteral("FuzzModel"),
                               [] { return std::make_unique<FuzzModel>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(FuzzSupport::bytes(data, size));
    // An array, a scalar or malformed JSON ends the input here, because the envelope decoding
    // starts from an object.
    if (!doc.isObject())
        return 0;
    const ServiceResult result = ServiceResult::fromReply(doc.object());
    DbUpdate::offeredVersion(result.reply);
    DbUpdate::offeredUrl(result.reply);
    mapItem(result.reply);
    // The envelope itself, its result object and each element of its result array are all mapped.
    // A non-object element becomes an empty object through toObject().
    mapItem(result.resultObject());
    const QJsonArray list = result.resultArray();
    for (const QJsonValue &value : list)
        mapItem(value.toObject());
    NewsRecords::text(result.resultData());
    NSStringEx::isNullOrEmpty(result.resultData());
    return 0;
}
