#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

// What an element of a page becomes in the markup the rich text draws, by its tag: a block,
// an inline element, a picture … and the tag it is written as (the rich text's own elements
// only).
namespace ElementShape {

enum class Kind {
    Hidden,   // shows nothing
    Children, // its content only
    Block,
    Inline,
    Break,
    Picture,
    Rule,
    Table,
    Select,
    Body,
};

struct Shape
{
    Kind kind;
    QLatin1StringView tag; // the rich text's element
};

Shape of(const QString &name);

// The attributes the rich text reads, of the element it is written as (and an id, of any).
const QStringList &readAttributes(QLatin1StringView tag);

// Whether `name` is a heading, h1 to h6.
bool isHeading(const QString &name);

} // namespace ElementShape
