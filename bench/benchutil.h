#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// The median time of `runs` runs of `work`, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One figure as scripts/bench.sh prints them: "NAME VALUE UNIT".
inline void print(const char *name, double value, const char *unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// What a timed run made (rows, bytes, pages), checked after it: below
// `least` the run timed an empty or cut-short piece of work, and the
// benchmark stops with an error rather than report it.
inline void expectAtLeast(const char *what, long long made, long long least)
{
    if (made >= least)
        return;
    std::fprintf(stderr, "%s: %lld, fewer than the %lld expected; the figure would measure nothing\n", what, made,
                 least);
    std::exit(1);
}
