#pragma once

#include "platform/page/style/declarations.h"
#include "platform/page/style/styleattributes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class HtmlTree;

// What a page's own style sheets and style attributes say of its elements, as a browser
// cascades them, for the properties the page view reads. Sheets and style attributes are read
// by the CSS syntax rules (CssTokens): comments, strings, escapes, sheets cut short. Selectors
// of tags, classes, ids and the universal selector, in compounds joined by descendant and
// child combinators, and groups of them, are matched; a valid selector with anything else
// (attributes, pseudo-classes, sibling combinators, namespaces) matches nothing, and an
// invalid one drops its whole rule. Rules inside @media apply where the query holds for the
// screen pages are shown on (CssMedia), @media within @media too; other at-rules (@supports,
// @import, @font-face …) are skipped whole, as are rules nested in a rule. What applies is
// decided by importance, a style attribute over the sheets, specificity, then order.
//
// The work stays in proportion to the page: equal selectors are merged as they are read and a
// page keeps at most MaxSelectors. A tree is matched in one pass in document order, where the
// state of the selectors that began to match above is kept, not looked for again; elements
// that stand alike (the same tags, classes and ids that selectors name, on them and above
// them) share one answer.
class PageStyle
{
public:
    static constexpr int MaxSelectors = 4096;

    // Each property once, with the value that applies (CssDeclarations).
    using Computed = CssDeclarations::Computed;

    PageStyle();
    PageStyle(const PageStyle &other);
    PageStyle &operator=(const PageStyle &other);
    PageStyle(PageStyle &&other) noexcept;
    PageStyle &operator=(PageStyle &&other) noexcept;
    ~PageStyle();

    // Adds the rules of a style sheet after those added before.
    void addSheet(QStringView css);
    bool isEmpty() const;

    // What applies to the element at `index` of `tree`: the rules whose selectors match it
    // where it stands, and its own style attribute. Nothing inherited.
    Computed computed(const HtmlTree &tree, int index) const;
    // Whether a list of media queries (an @media rule's, the media attribute of a <style> or
    // a <link>) holds for the screen pages are shown on; an empty list holds.
    static bool mediaApplies(QStringView queries);

    // The properties the view draws, in the order it writes them (it also reads "display",
    // which it draws by leaving an element out, and "visibility").
    static const QStringList &drawnProperties();

private:
    struct Rules;    // the selectors and declarations read from the sheets
    struct Matching; // what the rules give the elements of one tree

    std::unique_ptr<Rules> m_rules;
    mutable std::unique_ptr<Matching> m_matching;
    mutable StyleAttributes m_attributes; // each distinct style attribute, read once
};
