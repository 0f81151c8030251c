// SPDX-License-Identifier: MIT
#include "platform/session/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

// Only async-signal-safe calls here: the number goes through the socket to the event loop.
void onSignal(int signalNumber)
{
    // The next one ends the process the usual way.
    std::signal(signalNumber, SIG_DFL);
    const char number = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &number, 1);
}

} // namespace

TerminationSignals& TerminationSignals::instance()
{
    static auto* watch = new TerminationSignals;
    return *watch;
}

TerminationSignals::TerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void TerminationSignals::readSignal()
{
    char number = 0;
    if (::read(pipeEnds[1], &number, 1) == 1)
        Q_EMIT terminationRequested(int(number));
}
