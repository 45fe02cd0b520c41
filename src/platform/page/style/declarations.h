#pragma once

#include "platform/page/style/computedstyle.h"
#include "platform/page/style/cssvalue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace CssTokens {
class List;
}

// What blocks of declarations (a rule's, a style attribute's) say of the properties the page
// view reads. A declaration of another property, or with a value its property cannot take, is
// dropped as a browser drops it, so that an earlier one applies instead. Each value is read
// once, here, into what it means (CssValue); the cascade (PageStyle) picks which declaration
// applies and hands its value on as it is.
namespace CssDeclarations {

// A declaration's value, read (CssValue).
using Value = CssValue;

struct Declaration
{
    int property = -1; // a CssProperty::Id, an index of readProperties()
    bool important = false;
    Value value;
};

// Each property once, with the value that applies.
using Computed = ComputedStyle;

// The properties the view draws, in the order it writes them.
const QStringList &drawnProperties();
// Those, then the ones it draws by leaving an element out or placing it ("display",
// "visibility", "opacity" …), by CssProperty::Id.
const QStringList &readProperties();

// The declarations of a block's contents from `begin` to `end`, in order, of the properties
// the view reads. As CSS Syntax reads them: an invalid declaration is dropped up to the next
// ';' at its level, and a rule nested in the block (which the view does not apply) is skipped
// whole, with what follows it read.
QList<Declaration> declarations(const CssTokens::List &t, int begin, int end);

// Whether the view reads `property` (a name, in any case) with the value from `begin` to `end`
// of `t`: what an @supports condition asks.
bool supports(QStringView property, const CssTokens::List &t, int begin, int end);

// `computed` with `value` for `property`.
void assign(Computed &computed, int property, const Value &value);

} // namespace CssDeclarations
