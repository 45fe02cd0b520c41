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

    QByteArray run();
    // The formatting elements past MaxFormatting that the pass kept, and that the parser would
    // open again too often (OpenElements::reopenedOften()).
    const std::vector<qsizetype> &reopenedOften() const { return m_open.reopenedOften(); }

private:
    void markup();
    void startTag();
    void endTag();
    // The page from `from` to `to` written as `with`.
    void replace(qsizetype from, qsizetype to, QByteArrayView with = {});

    TagReader m_page;
    OpenElements m_open;
    Bounds m_bounds;
    TreeRules m_rules;
    qsizetype m_i = 0;
    qsizetype m_copied = 0;
    QByteArray m_out;
};

} // namespace HtmlGuard
