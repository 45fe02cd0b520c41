#pragma once

#include <QByteArray>
#include <QtGlobal>

// A long data-driven test can run as several CTest tests, each with a share of its rows, so a
// machine with many cores runs the shares side by side. ZOR_TEST_PART="k/n" keeps the rows whose
// index leaves k when divided by n; without it every row is kept. Each row is in exactly one
// share, so the shares together run the whole test.
namespace TestParts {

inline bool keeps(int rowIndex)
{
    const QByteArray part = qgetenv("ZOR_TEST_PART");
    const qsizetype slash = part.indexOf('/');
    if (slash <= 0)
        return true;
    bool kOk = false;
    bool nOk = false;
    const int k = part.left(slash).toInt(&kOk);
    const int n = part.mid(slash + 1).toInt(&nOk);
    if (!kOk || !nOk || n <= 0 || k < 0 || k >= n)
        qFatal("ZOR_TEST_PART must read k/n with 0 <= k < n");
    return rowIndex % n == k;
}

} // namespace TestParts
