#pragma once

#include "platform/page/style/cssvalue.h"

#include <QString>

#include <vector>

// What a page's style gives one element: for each property it sets, the value that applies
// (CssValue, shared with every element the declaration reaches). Nothing inherited. Shorthands
// are kept as their longhands, as the cascade ranked them.
class ComputedStyle
{
public:
    bool isEmpty() const { return m_entries.empty(); }
    // The value of `property` (a CssProperty::Id); null where the style gives it none.
    const CssValue *get(int property) const;
    bool has(int property) const { return get(property) != nullptr; }
    void set(int property, const CssValue &value);
    void remove(int property);

    // The value of the property named `name` as the page wrote it, or `unset` where the style
    // gives it none (for what reads a style as text).
    QString value(const QString &name, const QString &unset = QString()) const;

    struct Entry
    {
        int property;
        CssValue value;
    };
    // Each property it sets, in the order of their numbers.
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries; // by property
};
