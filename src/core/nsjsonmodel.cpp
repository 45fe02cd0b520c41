/*
 * Converts between JsonModel objects and variant dictionaries. registerClass fills a name-keyed
 * table of factories, and a class must be registered before modelWithDict can build it.
 * modelWithDict then creates the model and sets each listed field from the dictionary, reading
 * numeric and boolean fields leniently from the value's text form. dictionaryWithModel goes the
 * other way: it keeps maps and lists and turns every other value into text.
 */
#include "nsjsonmodel.h"

#include "corelog.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

QHash<QString, NSJSONModel::Factory> &registry()
{
    // One table for the whole process, built on first use. Registering a name twice keeps the
    // later factory, because QHash::insert replaces the old one.
    static QHash<QString, NSJSONModel::Factory> classes;
    return classes;
}

// The leading number of a text, as the platform's number readers take it ("3.5" → 3 for an
// integer, "12abc" → 12, "abc" → 0).
double leadingNumber(const QString &text)
{
    // Static so the pattern is compiled only once. For example, " -2.5e3x" gives -2500 and "abc"
    // gives 0.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

qint64 leadingInteger(const QString &text)
{
    // For example, "3.5" gives 3 and "+12abc" gives 12; digits too many for qint64 make toLongLong
    // return 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// A number beyond a float's range does not convert to one: it becomes the largest float.
float toFloat(double d)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Clamped before narrowing, so 1e40 becomes the largest float instead of an out-of-range
    // conversion.
    return float(std::clamp(d, -largest, largest));
}

bool boolFromText(const QString &text)
{
    // YES for "Y", "y", "T", "t" or a non-zero leading number.
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive)
        || t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive))
        return true;
    // "no", "0" and "(null)" give false, while "12" gives true.
    return leadingInteger(t) != 0;
}

} // namespace

void NSJSONModel::registerClass(const QString &className, Factory factory)
{
    registry().insert(className, std::move(factory));
}

QString NSJSONModel::textForm(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("(null)");
    // Bool is written as "1"/"0" so that boolFromText and the integer readers read it back, for
    // example true → "1" → 1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

QVariantMap NSJSONModel::dictionaryWithModel(const JsonModel *model)
{
    QVariantMap out;
    if (!model)
        return out;
    for (const JsonModel::Field &field : model->fields()) {
        const QVariant value = field.get(*model);
        const int type = value.typeId();
        // Containers keep their structure; numbers and every other value become text.
        if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList
            || type == QMetaType::QStringList)
            out.insert(field.name, value);
        else
            out.insert(field.name, textForm(value));
    }
    return out;
}

QStringList NSJSONModel::propertiesInModel(const JsonModel *model)
{
    QStringList names;
    if (!model)
        return names;
    for (const JsonModel::Field &field : model->fields())
        names << field.name;
    return names;
}

std::unique_ptr<JsonModel> NSJSONModel::modelWithDict(const QVariantMap &dict,
                                                      const QString &className)
{
    if (className.isEmpty())
        return nullptr;
    const auto factory = registry().constFind(className);
    if (factory == registry().constEnd())
        return nullptr;
    std::unique_ptr<JsonModel> model = (*factory)();
    if (!model)
        return nullptr;
    for (const JsonModel::Field &field : model->fields()) {
        // A missing key gives an invalid QVariant, whose text is "(null)", so numeric fields read
        // 0 and Bool fields read false.
        const QVariant raw = dict.value(field.name);
        const QString text = textForm(raw);
        QVariant value;
        switch (field.kind) {
        case JsonModel::Field::Bool:
            value = boolFromText(text);
            break;
        case JsonModel::Field::Int:
            value = static_cast<int>(leadingInteger(text));
            break;
        case JsonModel::Field::Int64:
            value = leadingInteger(text);
            break;
        case JsonModel::Field::Float:
            value = toFloat(leadingNumber(text));
            break;
        case JsonModel::Field::Double:
            value = leadingNumber(text);
            break;
        case JsonModel::Field::Object:
            // Object fields take the raw value, which is invalid when the key is missing.
            value = raw;
            break;
        }
        // A field without a setter is skipped; it keeps whatever the factory gave it.
        if (field.set)
            field.set(*model, value);
    }
    return model;
}
