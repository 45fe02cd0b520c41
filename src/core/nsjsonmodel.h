#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

// A model that NSJSONModel can convert: it lists its own fields, in declaration order, with
// their kind and how to read and write them (C++ has no run-time reflection to find them).
class JsonModel
{
public:
    struct Field
    {
        enum Kind { Bool, Int, Float, Double, Int64, Object };
        QString name;
        Kind kind = Object;
        std::function<QVariant(const JsonModel &)> get;
        std::function<void(JsonModel &, const QVariant &)> set;
    };

    virtual ~JsonModel() = default;
    virtual QList<Field> fields() const = 0;
};

// Converts between models and dictionaries by their field tables.
class NSJSONModel
{
public:
    using Factory = std::function<std::unique_ptr<JsonModel>()>;

    // Makes a model class known by name to modelWithDict().
    static void registerClass(const QString &className, Factory factory);

    // Field name → value: maps and lists as they are, anything else as its text form
    // ("(null)" for no value). Empty for no model.
    static QVariantMap dictionaryWithModel(const JsonModel *model);
    static QStringList propertiesInModel(const JsonModel *model);
    // A new model of the named class with every field set from the dictionary: numeric
    // fields read from the value's text (0 when missing), others taken unchanged (no value
    // when missing). Null for an unknown or empty class name.
    static std::unique_ptr<JsonModel> modelWithDict(const QVariantMap &dict,
                                                    const QString &className);

    // The text form of a value as the conversion reads it.
    static QString textForm(const QVariant &value);
};
