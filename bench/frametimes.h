#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

// Milliseconds on `t` since it started.
inline double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// The times of a run of frames: their mean, the worst, and the time 95 % of them stay within.
struct Frames
{
    double total = 0;
    double worst = 0;
    int count = 0;
    QList<double> all;

    void add(double ms)
    {
        all.append(ms);
        total += ms;
        worst = std::max(worst, ms);
        ++count;
    }
    double mean() const { return count ? total / count : 0; }
    // Single slow frames are often the machine's, not ours.
    double p95() const
    {
        if (all.isEmpty())
            return 0;
        QList<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(std::min(sorted.size() - 1, qsizetype(sorted.size() * 0.95)));
    }
};
