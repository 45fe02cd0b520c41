#pragma once

#include "platform/page/guard/bounds.h"
#include "platform/page/guard/openelements.h"
#include "platform/page/guard/tagreader.h"
#include "platform/page/guard/treerules.h"

#include <QByteArray>
#include <QByteArrayView>

namespace HtmlGuard {

// One pass over a page: its tags read as the tokenizer reads them (TagReader), each followed
// as the tree construction takes it (TreeRules) on the elements the parser will hold open
// (OpenElements), within the bounds (Bounds); the page written again without the tags left out.
class GuardPass
{
public:
    // `reopenedOften`: as Bounds takes it.
    GuardPass(QByteArrayView page, const std::unordered_set<qsizetype> &reopenedOften);

    Guarded run();
    // The formatting elements past MaxFormatting that the pass kept, and that the parser would
    // open again too often (OpenElements::reopenedOften()).
    const std::vector<qsizetype> &reopenedOften() const { return m_open.reopenedOften(); }

private:
    void markup();
    // Text from `at` to `end` (-1: a character that is no tag).
    void text(qsizetype at, qsizetype end = -1);
    void startTag();
    void endTag();
    // Marks the page at `at` (before what stands there) when what the parser reads there lies
    // in other elements left out than before (`around`); where the mark stands in the page
    // written, or -1 when there is none.
    qsizetype markChange(qsizetype at, int around);
    // A mark at `at`: an empty comment, which the parser keeps where it stands and reads
    // nothing else by, and which ends a text there.
    qsizetype mark(qsizetype at);
    // The page from `from` to `to` written as `with`.
    void replace(qsizetype from, qsizetype to, QByteArrayView with = {});

    // What is read from `at` on is written at `place`: -1, the page's own order, or a place
    // before a table left out (one of m_before), where a browser puts what the table holds
    // outside its cells. What lies in the elements left out there starts as `cover` (-2: as
    // what is read there now).
    void writeAt(qsizetype at, int place, int cover = -2);
    // Where what is read now goes: where the current node's content goes, or before the table
    // left out that holds it outside its cells (text with more than white space, or the start
    // tag `tag`; neither: anything else).
    void placeFor(qsizetype at, const Tag *tag, bool text = false);
    // Closes, where the page ends, what is open in the place before a table it ends in.
    void closeBefore();
    // Appends to `out` the end tags of the kept elements on top of the stack that stand in
    // what a browser put before a table left out; the index of the lowest of those.
    int endTagsBefore(QByteArray &out) const;
    // Closes a column group left out before text (no `tag`) or a start tag at `at`.
    void leaveColumnGroup(qsizetype at, const Tag *tag);
    // The page written, each place where it stands.
    Guarded assemble();

    // A stretch of the page written, from `from` to the next one's start, that stands at
    // `place`; what it reads starts inside the elements left out of the chain `around`.
    struct Stretch
    {
        qsizetype from;
        int place;
        int around;
    };
    // A place before a table left out: it stands at `at` (before the table's mark) of what is
    // written at `place`, inside the elements left out of the chain `around`.
    struct Before
    {
        qsizetype at;
        int place;
        int around;
    };
    std::vector<Stretch> m_stretches;
    std::vector<Before> m_before;
    int m_place = -1;

    TagReader m_page;
    OpenElements m_open;
    Bounds m_bounds;
    TreeRules m_rules;
    qsizetype m_i = 0;
    qsizetype m_copied = 0;
    QByteArray m_out;
    QList<Span> m_spans;
    qsizetype m_lastMark = -1;
    qsizetype m_tagAt = 0;      // the tag read now
    std::string_view m_rawOpen; // the element whose raw text the page ends in
    static constexpr QByteArrayView kMark = "<!---->";
};

} // namespace HtmlGuard
