// SPDX-License-Identifier: MIT
// Ticks of a 2 ms timer on the event loop, for the benchmarks of work that runs beside the
// window: a gap between two ticks is time the window could not react.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace bench {

struct GapWatch
{
    std::vector<double> gaps;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer timer;

    GapWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.nsecsElapsed();
            gaps.push_back(double(now - last) / 1e6);
            last = now;
        });
        clock.start();
        timer.start();
    }
    double longest() const { return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()); }
    double percentile(double p) const
    {
        if (gaps.empty())
            return 0;
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::size_t(p * double(sorted.size() - 1))];
    }
};

// The longest gap of a second with the event loop idle: the noise of the machine, beside which
// the gaps of a measurement are read.
inline double idleLongestGap()
{
    GapWatch quiet;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return quiet.longest();
}

} // namespace bench
