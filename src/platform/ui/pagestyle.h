#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class HtmlTree;

// What a page's own style sheets and style attributes say of its elements, as far as the page
// view reads them: rules whose selectors name a tag, classes or an id (also together, and in
// groups: "p.note, #top"), with !important and a browser's order of precedence (importance,
// a style attribute over the sheets, specificity, then the later rule). Rules with other
// selectors (descendants, attributes, pseudo-classes) and those inside at-rules (@media …)
// are left out, as are properties the view does not draw. The work stays in proportion to the
// page: equal selectors are merged as they are read, and a page keeps at most MaxSelectors.
class PageStyle
{
public:
    static constexpr int MaxSelectors = 4096;
    // The classes of one element that are looked up.
    static constexpr int MaxClasses = 32;

    struct Declaration
    {
        QString property; // in lower case
        QString value;
        bool important = false;
    };
    // Each property once, with the value that applies.
    using Computed = QHash<QString, QString>;

    // Adds the rules of a style sheet after those added before.
    void addSheet(QStringView css);
    bool isEmpty() const { return m_rules.isEmpty(); }

    // What applies to an element of `tag` with the class attribute `classes` and `id`, whose
    // own style attribute is `style`.
    Computed
    computed(const QString &tag, QStringView classes, QStringView id, QStringView style) const;
    // What applies to the element at `index` of `tree`: the rules whose selectors match it
    // where it stands, and its own style attribute. Nothing inherited.
    Computed computed(const HtmlTree &tree, int index) const;
    // Whether a list of media queries (an @media rule's, the media attribute of a <style> or
    // a <link>) holds for the screen pages are shown on; an empty list holds.
    static bool mediaApplies(QStringView queries);

    // The declarations of a style attribute (or a rule's block), in order, of the properties
    // the view reads.
    static QList<Declaration> declarations(QStringView block);
    // The properties the view draws, in the order it writes them (it also reads "display",
    // which it draws by leaving an element out).
    static const QStringList &drawnProperties();

private:
    struct Rule
    {
        QString tag; // empty for any
        QStringList classes;
        QString id;
        quint32 specificity = 0;
        // Per property the declaration that wins within the rule, with the order it came in.
        QHash<QString, std::pair<Declaration, quint32>> declarations;
    };

    bool matches(const Rule &rule,
                 const QString &tag,
                 const QList<QStringView> &classes,
                 QStringView id) const;
    void addRule(QStringView selectors, QStringView block);

    QList<Rule> m_rules;
    QHash<QString, int> m_bySelector; // a selector, as written again, to its rule
    QHash<QString, QList<int>> m_byId;
    QHash<QString, QList<int>> m_byClass;
    QHash<QString, QList<int>> m_byTag;
    QList<int> m_universal;
    quint32 m_order = 0;
};
