#pragma once

#include <QRgb>
#include <QString>

#include <utility>
#include <vector>

// The style attribute an element is written with, as the rich text reads it: each property
// once (a CssProperty::Id), with its text, written in the order of the properties.
class WrittenStyle
{
public:
    // The rich text's own property of how a line height is kept (after the page's).
    static constexpr int LineHeightType = 1000;

    bool isEmpty() const { return m_entries.empty(); }
    bool has(int property) const { return get(property) != nullptr; }
    const QString *get(int property) const;
    void set(int property, const QString &text);
    void remove(int property);

    // ` style="…"` after what `out` holds; nothing when it is empty.
    void writeTo(QString &out) const;

    // A length in pixels, as the rich text reads it.
    static QString pixels(qreal px);
    // A colour, as the rich text reads it.
    static QString color(QRgb rgba);

private:
    std::vector<std::pair<int, QString>> m_entries; // by property
};
