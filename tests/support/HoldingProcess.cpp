// SPDX-License-Identifier: MIT
#include "HoldingProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

HoldingProcess::HoldingProcess(const std::function<void(const Report& report)>& hold)
{
    int ready[2];
    // Without a pipe no child is made, so m_child stays -1 and held() is false.
    if (::pipe(ready) != 0)
        return;
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        // In the child the report writes one byte, 'y' or 'n', then pauses forever so the lock on
        // hold's stack stays alive; the _exit after hold covers a hold that returns without
        // reporting.
        hold([&ready](bool held) {
            const char c = held ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        });
        ::_exit(1);
    }
    ::close(ready[1]);
    char c = 0;
    // The parent blocks until the byte arrives; if the child ends first the read returns 0 and
    // m_held stays false.
    m_held = m_child > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
}

HoldingProcess::~HoldingProcess()
{
    if (m_child <= 0)
        return;
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
}
