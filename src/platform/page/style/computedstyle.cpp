/*
 * Stores one element's property values in a vector sorted by property number. set puts each new
 * entry at its lower_bound position, and get relies on that order to stop scanning early. remove
 * drops any entry with the number. value answers by name, and rebuilds a shorthand only when every
 * longhand holds an equal shorthand value.
 */
#include "platform/page/style/computedstyle.h"

#include "platform/page/style/cssproperty.h"

#include <algorithm>

const CssValue *ComputedStyle::get(int property) const
{
    // An element's style sets a few properties: a look along them is quickest.
    for (const Entry &e : m_entries) {
        if (e.property == property)
            return &e.value;
        // Entries are sorted by property, so once a larger number is reached the property is
        // absent.
        if (e.property > property)
            break;
    }
    return nullptr;
}

void ComputedStyle::set(int property, const CssValue &value)
{
    const auto at
        = std::lower_bound(m_entries.begin(), m_entries.end(), property, [](const Entry &e, int p) {
              return e.property < p;
          });
    if (at != m_entries.end() && at->property == property)
        at->value = value;
    else
        m_entries.insert(at, Entry{property, value});
}

void ComputedStyle::remove(int property)
{
    m_entries.erase(std::remove_if(m_entries.begin(),
                                   m_entries.end(),
                                   [property](const Entry &e) { return e.property == property; }),
                    m_entries.end());
}

QString ComputedStyle::value(const QString &name, const QString &unset) const
{
    const int property = CssProperty::byName(name);
    const QList<CssProperty::Id> longhands = CssProperty::longhands(property);
    if (longhands.isEmpty()) {
        const CssValue *v = get(property);
        return v ? v->text() : unset;
    }
    // A shorthand: when one declaration of it set every longhand.
    const CssValue *shorthand = nullptr;
    // For margin, each of the four sides must hold a shorthand equal to the first side's; a side
    // with none, or with another, gives unset.
    for (const CssProperty::Id longhand : longhands) {
        const CssValue *v = get(longhand);
        if (!v || !v->shorthand() || (shorthand && !(*shorthand == *v->shorthand())))
            return unset;
        shorthand = v->shorthand();
    }
    return shorthand->text();
}
