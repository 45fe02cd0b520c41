#pragma once

#include "platform/page/style/declarations.h"
#include "platform/page/style/styleattributes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class HtmlTree;
class StyleMatch;
class StyleRules;

// What a page's own style sheets and style attributes say of its elements, as a browser
// cascades them, for the properties the page view reads. Sheets and style attributes are read
// by the CSS syntax rules (CssTokens); selectors as a browser judges them (CssSelectors), any
// number of them, matched against the tree in one pass (StyleMatch). Rules inside @media
// apply where the query holds for the screen pages are shown on (CssMedia), inside @supports
// where the view reads what the condition asks (CssSupports), @layer orders the cascade;
// other at-rules (@import, @font-face …) are skipped whole, as are rules nested in a rule.
// What applies is decided by importance, a style attribute over the sheets, layers,
// specificity, then order.
class PageStyle
{
public:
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
    void addSheet(const QString &css); // (read without a copy)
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
    std::unique_ptr<StyleRules> m_rules;
    // What the rules give the elements of the two trees asked last, the last first: the
    // writer asks of the page's tree and, between, of the tree of the elements the guard
    // left out, and each answer is worked out once.
    mutable std::unique_ptr<StyleMatch> m_matching[2];
    // The matcher of `tree`, made where neither is of it.
    const StyleMatch &matching(const HtmlTree &tree) const;
    mutable StyleAttributes m_attributes; // each distinct style attribute, read once
};
