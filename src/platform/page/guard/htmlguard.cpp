#include "platform/page/guard/htmlguard.h"

#include "platform/page/guard/guardpass.h"

#include <unordered_set>

namespace HtmlGuard {

QByteArray bounded(QByteArrayView page)
{
    return guarded(page).page;
}

Guarded guarded(QByteArrayView page)
{
    // Formatting elements past MaxFormatting are kept unless the parser would open them again
    // too often; which those are is known once the page has been read. A pass that keeps them
    // finds them, and the next leaves them out (and finds those it keeps in their place).
    std::unordered_set<qsizetype> reopenedOften;
    for (int pass = 0;; ++pass) {
        GuardPass guard(page, reopenedOften);
        Guarded out = guard.run();
        const size_t known = reopenedOften.size();
        reopenedOften.insert(guard.reopenedOften().cbegin(), guard.reopenedOften().cend());
        if (reopenedOften.size() == known || pass == 2)
            return out;
    }
}

} // namespace HtmlGuard
