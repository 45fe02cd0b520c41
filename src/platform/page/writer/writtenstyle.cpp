/*
 * Keeps an element's style attribute as (property, text) pairs held sorted by property id, so
 * writeTo emits each property once in id order whatever order set was called in. Lookups scan the
 * pairs, insertion finds its place by binary search, and removal drops every pair with that id.
 * The static helpers format lengths and colours as the rich text reads them; pixels reuses recent
 * texts from a small per-thread cache.
 */
#include "platform/page/writer/writtenstyle.h"

#include "platform/page/style/cssproperty.h"
#include "platform/page/writer/markuptext.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <bit>

// The pointer points into the vector, so a later set or remove may move the entry and leave it
// dangling.
const QString *WrittenStyle::get(int property) const
{
    for (const auto &[p, text] : m_entries) {
        if (p == property)
            return &text;
    }
    return nullptr;
}

void WrittenStyle::set(int property, const QString &text)
{
    // The binary search keeps the pairs sorted by id: with ids {2, 5}, set(3) inserts between
    // them, while set(5) overwrites the existing text.
    const auto at
        = std::lower_bound(m_entries.begin(), m_entries.end(), property, [](const auto &e, int p) {
              return e.first < p;
          });
    if (at != m_entries.end() && at->first == property)
        at->second = text;
    else
        m_entries.insert(at, {property, text});
}

void WrittenStyle::remove(int property)
{
    m_entries.erase(std::remove_if(m_entries.begin(),
                                   m_entries.end(),
                                   [property](const auto &e) { return e.first == property; }),
                    m_entries.end());
}

void WrittenStyle::writeTo(QString &out) const
{
    if (m_entries.empty())
        return;
    out += u" style=\"";
    bool first = true;
    for (const auto &[property, text] : m_entries) {
        if (!first)
            out += u"; ";
        first = false;
        // LineHeightType has no CssProperty name, so its rich-text name is written in its place.
        if (property == LineHeightType)
            out += u"-qt-line-height-type";
        else
            out += CssProperty::name(property);
        out += u": ";
        // The text is escaped so that a quote in a value cannot end the attribute early.
        MarkupText::escapeInto(out, text);
    }
    out += u'"';
}

QString WrittenStyle::pixels(qreal px)
{
    // The blocks of a page repeat a few lengths, and writing a fraction to ten digits is
    // slow: the texts of the last lengths written are kept, by their bits.
    struct Kept
    {
        quint64 bits = 0;
        QString text;
    };
    static thread_local std::array<Kept, 16> kept;
    const quint64 bits = std::bit_cast<quint64>(px);
    // The bits are mixed so that nearby values spread over the 16 slots; two lengths that share a
    // slot push each other out and get formatted again.
    Kept &k = kept[(bits ^ (bits >> 29) ^ (bits >> 47)) % kept.size()];
    // An empty slot has bits 0, the same as 0.0, so the null-text check keeps 0.0 from reading an
    // unset slot.
    if (k.text.isNull() || k.bits != bits)
        k = {bits, QString::number(px, 'g', 10) + u"px"};
    return k.text;
}

// An opaque colour gives #rrggbb; any other alpha gives #aarrggbb, e.g. 0x80ff0000 gives
// "#80ff0000".
QString WrittenStyle::color(QRgb rgba)
{
    // (The rich text reads an alpha first: #aarrggbb.)
    return QColor::fromRgba(rgba).name(qAlpha(rgba) == 255 ? QColor::HexRgb : QColor::HexArgb);
}
