#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace CssTokens {
class List;
}

// What blocks of declarations (a rule's, a style attribute's) say of the properties the page
// view reads. A declaration of another property, or with a value its property cannot take, is
// dropped as a browser drops it, so that an earlier one applies instead. The cascade
// (PageStyle) picks which declaration applies; what a value means is read here.
namespace CssDeclarations {

// A declaration's value: its component values written again (CssTokens::List::serialized).
using Value = QString;

struct Declaration
{
    int property = -1; // an index of readProperties()
    bool important = false;
    Value value;
};

// Each property once (in lower case), with the value that applies.
using Computed = QHash<QString, QString>;

// The properties the view draws, in the order it writes them.
const QStringList &drawnProperties();
// Those, then "display" (drawn by leaving an element out) and "visibility".
const QStringList &readProperties();

// The declarations of a block's contents from `begin` to `end`, in order, of the properties
// the view reads. As CSS Syntax reads them: an invalid declaration is dropped up to the next
// ';' at its level, and a rule nested in the block (which the view does not apply) is skipped
// whole, with what follows it read.
QList<Declaration> declarations(const CssTokens::List &t, int begin, int end);

// Whether the view reads `property` with the value from `begin` to `end` (a declaration of
// an @supports condition): a property it reads, with a value that property could take.
bool supports(QStringView property, const CssTokens::List &t, int begin, int end);

// `computed` with `value` for `property`.
void assign(Computed &computed, int property, const Value &value);

} // namespace CssDeclarations
