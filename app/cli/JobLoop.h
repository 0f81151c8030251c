// SPDX-License-Identifier: MIT
// Runs an import or export job to its end on the terminal: a progress line on standard error
// while it works (when that is a terminal), the report on standard output at the end.
#pragma once

#include "app/cli/CommandLine.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace cli {

template <class Job> int FinishJob(Job& job, Terminal& terminal)
{
    const bool showProgress = isatty(STDERR_FILENO);
    QElapsedTimer shown;
    shown.start();
    while (job.step()) {
        if (showProgress && shown.elapsed() > 500) {
            std::fprintf(stderr, "\r%d%% %s\033[K", job.percent(), job.progressText().toUtf8().constData());
            std::fflush(stderr);
            shown.restart();
        }
    }
    if (showProgress) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    terminal.out << job.report().text(job.heading()) << Qt::endl;
    return job.report().failed == 0 ? Ok : ItemsFailed;
}

} // namespace cli
