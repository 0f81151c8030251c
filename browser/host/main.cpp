// SPDX-License-Identifier: MIT
// The native-messaging host the browser extension starts: it reads one message, answers it, and
// hands the text to the program through the library's AddContent.
//
// On X11 clipboard text lives in the process that set it, so the host stays after answering: in a
// session of its own, out of reach of the browser (which ends its hosts when it has the answer),
// until the program has taken the text, another program replaced it, or a minute has passed.
#include "browser/NativeFrame.h"
#include "lib/LibraryObject.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int KeepAtMostMs = 60 * 1000;
constexpr int PollMs = 100;

qint64 readStdin(char* into, qint64 size)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, into, size_t(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void answer(const QByteArray& json)
{
    const QByteArray frame = bridge::EncodeFrame(json);
    fwrite(frame.constData(), 1, size_t(frame.size()), stdout);
    fflush(stdout);
}

// Leaves the browser's process group and pipes; the parent returns false, the child true.
bool detach()
{
    const pid_t child = fork();
    if (child < 0)
        return true; // cannot detach: hold the clipboard in this process instead
    if (child > 0)
        return false;
    setsid();
    // The browser stops reading the host's error output once it has the answer; a late warning
    // must not end the process that holds the clipboard.
    signal(SIGPIPE, SIG_IGN);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    return true;
}

// Hands the text over and keeps the clipboard until it is taken or replaced.
int handOver(int argc, char** argv, const QString& text)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivora"));
    std::unique_ptr<_Scrivlet> lib;
    try {
        lib = CreateObject(QLatin1String(ScrivletProgId));
    } catch (const std::exception& error) {
        fprintf(stderr, "scrivora-capture-host: %s\n", error.what());
        return 1;
    }
    lib->AddContent(text);

    const QString handOver = HandOverMarkerText() + text;
    QClipboard* board = QApplication::clipboard();
    // Taken (cleared) or replaced reads back as something else; a clipboard manager that took a
    // copy holds it once this process no longer owns the clipboard.
    auto stillWaiting = [&] {
        const QMimeData* data = board->mimeData();
        return data && data->text() == handOver && board->ownsClipboard();
    };
    if (!stillWaiting())
        return 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!stillWaiting())
            QApplication::quit();
    });
    poll.start(PollMs);
    QTimer::singleShot(KeepAtMostMs, &app, &QApplication::quit);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    PreferX11WindowSystem(argc, argv);
    const bridge::Frame frame = bridge::ReadFrame(readStdin);
    if (!frame.ok) {
        fprintf(stderr, "scrivora-capture-host: %s\n", qPrintable(frame.error));
        return 2;
    }
    answer(QByteArrayLiteral("{\"ok\":true}"));
    const bool keepInForeground = qEnvironmentVariableIsSet("SCRIVORA_HOST_FOREGROUND");
    if (!keepInForeground && !detach())
        return 0;
    return handOver(argc, argv, frame.text);
}
