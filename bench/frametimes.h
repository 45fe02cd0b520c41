#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

#include <time.h>

// Milliseconds on `t` since it started.
inline double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// The processor time of the calling thread, in milliseconds, without the time others took
// the processor for.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The middle of `values` (the upper one of an even count); 0 for none.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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
