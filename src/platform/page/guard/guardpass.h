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

    TagReader m_page;
    OpenElements m_open;
    Bounds m_bounds;
    TreeRules m_rules;
    qsizetype m_i = 0;
    qsizetype m_copied = 0;
    QByteArray m_out;
    QList<Span> m_spans;
    qsizetype m_lastMark = -1;
    static constexpr QByteArrayView kMark = "<!---->";
};

} // namespace HtmlGuard
