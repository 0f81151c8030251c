// SPDX-License-Identifier: MIT
// Runs an import or export job to its end on the terminal: a progress line on standard error
// while it works (when that is a terminal), the report on standard output at the end.
#pragma once

#include "app/cli/Commands.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace cli {

template <class Job> int finishJob(Job& job)
{
    const bool terminal = isatty(STDERR_FILENO);
    QElapsedTimer shown;
    shown.start();
    while (job.step()) {
        if (terminal && shown.elapsed() > 500) {
            std::fprintf(stderr, "\r%d%% %s\033[K", job.percent(), job.progressText().toUtf8().constData());
            shown.restart();
        }
    }
    if (terminal)
        std::fputs("\r\033[K", stderr);
    out(job.report().text(job.heading()));
    return job.report().failed == 0 ? Done : Failures;
}

} // namespace cli
