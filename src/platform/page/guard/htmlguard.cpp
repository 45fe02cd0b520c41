#include "platform/page/guard/htmlguard.h"

#include "platform/page/guard/guardpass.h"

#include <algorithm>
#include <unordered_set>

namespace HtmlGuard {

QByteArray bounded(QByteArrayView page)
{
    return guarded(page).page;
}

std::vector<int> byPlace(const QList<LeftOut> &leftOut)
{
    std::vector<int> order(size_t(leftOut.size()));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::stable_sort(order.begin(), order.end(), [&leftOut](int a, int b) {
        return leftOut[a].at < leftOut[b].at;
    });
    return order;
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
