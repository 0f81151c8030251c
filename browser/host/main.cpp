// SPDX-License-Identifier: MIT
// The native-messaging host the browser extension starts: it reads one message, hands the text to
// the program through the library's AddContent, and answers with what became of it.
//
// On X11 clipboard text lives in the process that set it, and the browser ends its hosts once it has
// the answer. So the host forks first: the child, in a session of its own, out of the browser's
// reach, puts the text on the clipboard and keeps it there until the program has taken it or another
// program replaced it, however long that takes; the parent waits for the child's verdict on a pipe
// and passes it to the browser. The program leaves a receipt when it takes the text, which tells the
// child whether the form opened or the text waits for a category.
#include "browser/HandOverReceipt.h"
#include "browser/HostReply.h"
#include "browser/NativeFrame.h"
#include "lib/LibraryObject.h"
#include "lib/ProcessList.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

constexpr int PollMs = 100;
// How long the program may take to pick the text up before the browser hears "not taken yet".
constexpr int DefaultAnswerAfterMs = 5000;
// How long a receipt may lag behind the text leaving the clipboard.
constexpr int ReceiptGraceMs = 2000;

using Reply = std::function<void(const QByteArray& json)>;

qint64 readStdin(char* into, qint64 size)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, into, size_t(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

void answerBrowser(const QByteArray& json)
{
    const QByteArray frame = bridge::EncodeFrame(json);
    fwrite(frame.constData(), 1, size_t(frame.size()), stdout);
    fflush(stdout);
}

int answerAfterMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("SCRIVORA_HOST_ANSWER_MS", &ok);
    return ok && ms > 0 ? ms : DefaultAnswerAfterMs;
}

// Hands the text over, replies once its fate is known, and keeps the clipboard until it is taken
// or replaced.
int handOver(int argc, char** argv, const QString& text, const Reply& reply)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrivora"));
    std::unique_ptr<_Scrivlet> lib;
    try {
        lib = CreateObject(QLatin1String(ScrivletProgId));
    } catch (const std::exception& error) {
        fprintf(stderr, "scrivora-capture-host: %s\n", error.what());
        reply(bridge::HostReply(QLatin1String(bridge::ReplyFailed),
                                QStringLiteral("找不到 Scrivora 的程序库")));
        return 1;
    }
    lib->AddContent(text);

    const QString handOver = HandOverMarkerText() + text;
    // The text as it reads back from the clipboard, which the program's receipt is named after.
    const QString payload = QString::fromUtf8(text.toUtf8());
    QClipboard* board = QApplication::clipboard();
    // Taken (cleared) or replaced reads back as something else; a clipboard manager that took a
    // copy holds it once this process no longer owns the clipboard.
    auto stillWaiting = [&] {
        const QMimeData* data = board->mimeData();
        return board->ownsClipboard() && data && data->text() == handOver;
    };
    if (!stillWaiting()) {
        // AddContent writes nothing when the program does not run (after offering to start it).
        const bool running = scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), scrivlet::ProcRoot());
        reply(running
                  ? bridge::HostReply(QLatin1String(bridge::ReplyFailed), QStringLiteral("无法写入剪贴板"))
                  : bridge::HostReply(QLatin1String(bridge::ReplyNotRunning)));
        return 0;
    }

    bool replied = false;
    auto replyOnce = [&](const QString& state) {
        if (!replied)
            reply(bridge::HostReply(state));
        replied = true;
    };
    QElapsedTimer sinceStart;
    sinceStart.start();
    QElapsedTimer sinceGone;
    const int answerAfter = answerAfterMs();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (stillWaiting()) {
            if (sinceStart.elapsed() >= answerAfter)
                replyOnce(QLatin1String(bridge::ReplyHeld));
            return;
        }
        if (!sinceGone.isValid())
            sinceGone.start();
        if (const std::optional<QString> state = bridge::TakeReceipt(payload)) {
            replyOnce(*state);
            QApplication::quit();
        } else if (replied || sinceGone.elapsed() >= ReceiptGraceMs) {
            replyOnce(QLatin1String(bridge::ReplyReplaced));
            QApplication::quit();
        }
    });
    poll.start(PollMs);
    return QApplication::exec();
}

// Runs `work` in a child that leaves the browser's process group and pipes, and passes the child's
// reply on to the browser. Returns in the parent with its exit code, in the child never.
int inDetachedChild(const std::function<int(const Reply&)>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return work(answerBrowser); // cannot detach: hold the clipboard in this process instead
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return work(answerBrowser);
    }
    if (child > 0) {
        close(channel[1]);
        QByteArray verdict;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            verdict.append(buffer, got);
        }
        close(channel[0]);
        answerBrowser(verdict.isEmpty() ? bridge::HostReply(QLatin1String(bridge::ReplyFailed),
                                                            QStringLiteral("浏览器助手意外结束"))
                                        : verdict);
        return verdict.isEmpty() ? 1 : 0;
    }
    close(channel[0]);
    setsid();
    // The browser stops reading the host's output once it has the answer; a late warning must not
    // end the process that holds the clipboard.
    signal(SIGPIPE, SIG_IGN);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    int toParent = channel[1];
    const int code = work([&toParent](const QByteArray& json) {
        if (toParent < 0)
            return;
        writeAll(toParent, json);
        close(toParent);
        toParent = -1;
    });
    if (toParent >= 0)
        close(toParent);
    _exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    PreferX11WindowSystem(argc, argv);
    const bridge::Frame frame = bridge::ReadFrame(readStdin);
    if (!frame.ok) {
        fprintf(stderr, "scrivora-capture-host: %s\n", qPrintable(frame.error));
        answerBrowser(bridge::HostReply(QLatin1String(bridge::ReplyFailed),
                                        QStringLiteral("浏览器发来的消息无法读取")));
        return 2;
    }
    auto work = [&](const Reply& reply) { return handOver(argc, argv, frame.text, reply); };
    if (qEnvironmentVariableIsSet("SCRIVORA_HOST_FOREGROUND"))
        return work(answerBrowser);
    return inDetachedChild(work);
}
