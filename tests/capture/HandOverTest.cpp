// SPDX-License-Identifier: MIT
// The clipboard hand-over between two processes on a real X server: the library's AddContent in
// one, GetContent in another, and the browser host in between.
#include "TempDir.h"
#include "XServer.h"
#include "browser/NativeFrame.h"
#include "lib/ScrivletLib.h"
#ifdef SCRIVORA_HAVE_SELECTION_READER
#include "platform/selection/SelectionReader.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Resolves helper programs and the library beside the test executable, so the tests work from
// whatever build directory they are run in.
QString binFile(const QString& name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// Succeeds only when the file opens and every byte is written. A short write counts as failure,
// which callers turn into an assertion.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file yields an empty array, so a peer that never wrote its output
// compares as empty instead of failing here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One X server is shared by the whole suite. Each test gets its own temporary directory and its
// own list of peer processes that keep the clipboard owned until TearDown kills them.
class HandOverTest : public ::testing::Test
{
protected:
    // Created once per suite because starting an X server is slow. SetUp checks for each test
    // whether it actually runs.
    static void SetUpTestSuite() { x = new XServer; }
    static void TearDownTestSuite()
    {
        delete x;
        x = nullptr;
    }

    void SetUp() override
    {
        // Skips rather than fails when no X server could be started, and reports the reason the
        // XServer gives.
        if (!x->running())
            GTEST_SKIP() << "the clipboard between processes needs a real X server: "
                         << x->problem().toStdString()
                         << " (scripts/install-deps.sh installs Xvfb and xdotool)";
        // Two stand-ins for the process list: one where the program runs, one where it does not.
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("running/4242"))));
        // The directories imitate the /proc layout of numbered entries with an exe link. "running"
        // holds an entry whose link points to a path ending in Scrivlet, plus a "self" entry.
        // "idle" only points to bash.
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("running/self"))));
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("idle/77"))));
        // QFile::link creates symbolic links, so the targets do not have to exist on this machine.
        ASSERT_TRUE(QFile::link(QStringLiteral("/opt/scrivora/Scrivlet"),
                                dir.file(QStringLiteral("running/4242/exe"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/bash"), dir.file(QStringLiteral("idle/77/exe"))));
    }
    // Killing and waiting for every holder ensures no peer outlives its test and keeps answering
    // clipboard requests in the next one.
    void TearDown() override
    {
        for (auto& holder : holders) {
            holder->kill();
            holder->waitForFinished();
        }
    }

    // Adds SCRIVORA_TEST to the X server's environment. It points SCRIVORA_PROC_ROOT at the named
    // fake process list unless processList is empty. The real-process-name test relies on that
    // empty case leaving the variable out.
    QProcessEnvironment environment(const QString& processList = QStringLiteral("running"))
    {
        QProcessEnvironment env = x->environment();
        env.insert(QStringLiteral("SCRIVORA_TEST"), QStringLiteral("1"));
        if (!processList.isEmpty())
            env.insert(QStringLiteral("SCRIVORA_PROC_ROOT"), dir.file(processList));
        return env;
    }

    // Starts a peer that puts `text` on the clipboard and keeps it; returns once it is there.
    void hold(const QString& mode, const QByteArray& text, const QProcessEnvironment& env,
              const QString& peer = binFile(QStringLiteral("capture_peer")))
    {
        // Each holder gets its own input file named after how many holders already exist, so the
        // first one writes in-0. The start-decision test later reuses in-0, which then holds
        // "before", as the payload it adds.
        const QString in = dir.file(QStringLiteral("in-%1").arg(holders.size()));
        ASSERT_TRUE(writeFile(in, text));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        // The peer's stderr goes straight to the test's stderr, while its stdout stays readable
        // for the "ready" handshake.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(peer, {mode, in});
        ASSERT_TRUE(process->waitForStarted());
        QByteArray said;
        // Output may arrive in pieces, so it accumulates until "ready" appears. Each wait allows
        // up to 20 s, and a timeout or an exiting peer ends the loop.
        while (!said.contains("ready") && process->waitForReadyRead(20000))
            said += process->readAllStandardOutput();
        ASSERT_TRUE(said.contains("ready")) << "the peer did not get the clipboard";
        // Stored only after the handshake succeeded. On an earlier failed ASSERT, the unique_ptr
        // destroys the QProcess, which kills it.
        holders.push_back(std::move(process));
    }

    // Runs a peer to its end and returns what it wrote.
    QByteArray ask(const QString& mode)
    {
        // Every ask shares one output file and deletes it first. A peer that writes nothing then
        // yields an empty result, never a stale earlier answer.
        const QString out = dir.file(QStringLiteral("out"));
        QFile::remove(out);
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(binFile(QStringLiteral("capture_peer")), {mode, out});
        // EXPECT instead of ASSERT because ASSERT can only be used in functions returning void,
        // and this one must still return the output.
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
        return readFile(out);
    }

    // Reads the clipboard until it shows `expected` or a few seconds passed.
    QByteArray readUntil(const QByteArray& expected)
    {
        QByteArray seen;
        // Up to 50 reads with 100 ms pauses between them, about 5 s of sleeping plus each peer's
        // run time. Returns the last value seen, for the caller to compare.
        for (int i = 0; i < 50 && seen != expected; ++i) {
            if (i > 0)
                QThread::msleep(100);
            seen = ask(QStringLiteral("read"));
        }
        return seen;
    }

    static inline XServer* x = nullptr;
    TempDir dir;
    std::vector<std::unique_ptr<QProcess>> holders;
};

// Computed once from the library's marker text, as UTF-8 bytes for building clipboard contents.
const QByteArray Marker = HandOverMarkerText().toUtf8();

// Only a clipboard that starts with the exact marker is taken. GetContent then answers "T" plus
// the text after it, and the clipboard afterwards reads "N"; a lone marker gives "T" with empty
// text. Anything else is answered "E" and stays on the clipboard unchanged.
TEST_F(HandOverTest, GetContentTakesOnlyTheExactMarker)
{
    struct Case
    {
        QByteArray clipboard;
        QByteArray content;   // what GetContent answers
        QByteArray afterward; // the clipboard after it
    };
    const Case cases[] = {
        {Marker + "short text", "Tshort text", "N"},
        {Marker, "T", "N"},
        {"|$scrivlet$|other case", "E", "T|$scrivlet$|other case"},
        {"|$Scrivlet", "E", "T|$Scrivlet"},
        {"abc", "E", "Tabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        hold(QStringLiteral("set"), c.clipboard, environment());
        EXPECT_EQ(ask(QStringLiteral("get")), c.content);
        EXPECT_EQ(ask(QStringLiteral("read")), c.afterward);
    }
}

// Each payload goes through AddContent in one peer and GetContent in another. The payloads are
// empty, HTML with entities and a script, and about 5 MiB of multi-byte text. Each must come back
// byte for byte, after which the clipboard reads "N".
TEST_F(HandOverTest, AddContentHandsThePayloadOverUnchanged)
{
    QByteArray large;
    // Grows until at least 5 MiB. The running number keeps every line distinct, so a dropped or
    // repeated chunk shows as a mismatch.
    for (int i = 0; large.size() < 5 * 1024 * 1024; ++i)
        large += "第" + QByteArray::number(i) + "行 line of a long page\n";
    const QByteArray payloads[] = {
        "",
        "short",
        "<p class=\"x\">A &amp; B &lt;c&gt; <b>bold<i>broken</p><script>alert('x')</script>&nbsp;&#20013;",
        large,
    };
    for (const QByteArray& payload : payloads) {
        SCOPED_TRACE(payload.left(40).toStdString());
        hold(QStringLiteral("add"), payload, environment());
        const QByteArray onClipboard = ask(QStringLiteral("read"));
        // EXPECT_TRUE with the size streamed, not EXPECT_EQ, so a mismatch of megabytes prints
        // only a byte count.
        EXPECT_TRUE(onClipboard == "T" + Marker + payload) << onClipboard.size() << " bytes on the clipboard";
        const QByteArray taken = ask(QStringLiteral("get"));
        EXPECT_TRUE(taken == "T" + payload) << taken.size() << " bytes taken";
        EXPECT_EQ(ask(QStringLiteral("read")), "N");
    }
}

// environment(QString()) leaves SCRIVORA_PROC_ROOT out, so the real process list applies. A copy
// of sleep runs for 30 s under a file name that contains the word in mixed case, and the add must
// go straight onto the clipboard.
TEST_F(HandOverTest, AnyProcessWhoseNameContainsTheWordCounts)
{
    // A real process under a name that merely contains the word, in other letter case.
    const QString tool = dir.file(QStringLiteral("my-ScrivLET.helper"));
    // A copy, not a link, so the running process carries this file name as its own executable.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), tool));
    QProcess running;
    running.start(tool, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());

    hold(QStringLiteral("add"), "found", environment(QString()));
    EXPECT_EQ(ask(QStringLiteral("read")), "T" + Marker + "found");
    running.kill();
    running.waitForFinished();
}

// The library and peer are copied into a folder beside an executable script named Scrivlet. The
// idle process list makes the program count as not running. With answer "7" the script must not
// start, and with "6" it must; either way the payload is dropped.
TEST_F(HandOverTest, WithoutTheProgramTheAnswerDecidesWhetherItStarts)
{
    // A copy of the library beside a stand-in program that leaves a note when it starts.
    const QString folder = dir.file(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(binFile(QStringLiteral("libScrivletLib.so")),
                            folder + QStringLiteral("/libScrivletLib.so")));
    const QString peer = folder + QStringLiteral("/capture_peer");
    ASSERT_TRUE(QFile::copy(binFile(QStringLiteral("capture_peer")), peer));
    const QString program = folder + QStringLiteral("/Scrivlet");
    // The script writes a file named started next to itself, found through dirname of $0, so the
    // test can see that it ran.
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n"));
    // Without owner execute permission the script could not be launched.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    const QString note = folder + QStringLiteral("/started");

    hold(QStringLiteral("set"), "before", environment());
    // "7" runs first because the note file, once created, stays. With the order reversed, the
    // not-started case would find the earlier note.
    for (const auto& [answer, starts] : {std::pair{"7", false}, std::pair{"6", true}}) {
        SCOPED_TRACE(answer);
        QProcessEnvironment env = environment(QStringLiteral("idle"));
        env.insert(QStringLiteral("SCRIVORA_MSGBOX_ANSWER"), QLatin1String(answer));
        QProcess add;
        add.setProcessEnvironment(env);
        add.start(peer, {QStringLiteral("add"), dir.file(QStringLiteral("in-0"))});
        ASSERT_TRUE(add.waitForFinished(20000));
        EXPECT_EQ(add.exitCode(), 0);
        // Polls only when a start is expected, up to 50 × 100 ms, since the script may run after
        // the add peer has already exited.
        for (int i = 0; i < 50 && starts && !QFile::exists(note); ++i)
            QThread::msleep(100);
        EXPECT_EQ(QFile::exists(note), starts);
        // The payload is dropped: the clipboard keeps what it had.
        EXPECT_EQ(ask(QStringLiteral("read")), "Tbefore");
    }
}

// The host's answer to the browser, from its output.
QJsonObject replyOf(const QByteArray& output)
{
    // Host output is a 4-byte length in host byte order followed by JSON, and the length must
    // cover exactly the rest. Output shorter than 4 bytes gives an empty object, whose fields then
    // read as an empty string and false.
    if (output.size() < 4)
        return {};
    quint32 length = 0;
    // memcpy reads the length without assuming the buffer is aligned for a quint32.
    std::memcpy(&length, output.constData(), sizeof length);
    EXPECT_EQ(qsizetype(length) + 4, output.size());
    return QJsonDocument::fromJson(output.mid(4)).object();
}

QByteArray messageFor(const QString& payload)
{
    QJsonObject message{{QStringLiteral("text"), payload}};
    // Wraps the payload as {"text": ...} in compact JSON and frames it with the bridge's own
    // encoder, the same framing replyOf expects back.
    return bridge::EncodeFrame(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

TEST_F(HandOverTest, HostKeepsTheTextUntilTakenAndSaysItWasNotTakenYet)
{
    const QString payload = QStringLiteral("<p>选中的 <b>文字</b> &amp; more</p>");
    QProcessEnvironment env = environment();
    // With a 300 ms answer time and nobody taking the text, the host is expected to reply state
    // "held" with ok true.
    env.insert(QStringLiteral("SCRIVORA_HOST_ANSWER_MS"), QStringLiteral("300"));
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(binFile(QStringLiteral("scrivora-capture-host")));
    ASSERT_TRUE(host.waitForStarted());
    host.write(messageFor(payload));
    // Closing stdin gives the host end of input, after which it has to exit within 20 s.
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(20000));
    EXPECT_EQ(host.exitCode(), 0);
    const QJsonObject reply = replyOf(host.readAllStandardOutput());
    EXPECT_EQ(reply[QStringLiteral("state")].toString(), QStringLiteral("held"));
    EXPECT_TRUE(reply[QStringLiteral("ok")].toBool());
    EXPECT_TRUE(reply[QStringLiteral("message")].toString().contains(QStringLiteral("还没有取走")));

    // The browser is gone; a process of the host's own keeps the text, well past its answer.
    QThread::msleep(1500);
    // The host has already exited 1.5 s earlier, yet the marked text must still be on the
    // clipboard and fully retrievable by GetContent.
    EXPECT_EQ(readUntil("T" + Marker + payload.toUtf8()), "T" + Marker + payload.toUtf8());
    EXPECT_EQ(ask(QStringLiteral("get")), "T" + payload.toUtf8());
    EXPECT_EQ(ask(QStringLiteral("read")), "N");
}

TEST_F(HandOverTest, HostTellsTheBrowserWhatBecameOfTheText)
{
    QByteArray large; // far over the 1 MiB the host once refused
    for (int i = 0; large.size() < 20 * 1024 * 1024; ++i)
        large += "第" + QByteArray::number(i) + "行 line of a very long page\n";
    struct Case
    {
        const char* what;
        QByteArray payload;
        QString processList;
        QString receipt;  // what the stand-in program leaves when it takes the text; empty: no taker
        bool replaced;    // another program copies over the hand-over before anybody takes it
        QString expected; // the state the browser hears
        bool ok;
    };
    const Case cases[] = {
        {"form opened", "<b>短</b>", QStringLiteral("running"), QStringLiteral("opened"), false,
         QStringLiteral("opened"), true},
        {"waiting for a category", "等待", QStringLiteral("running"), QStringLiteral("category"), false,
         QStringLiteral("category"), true},
        {"20 MB", large, QStringLiteral("running"), QStringLiteral("category"), false,
         QStringLiteral("category"), true},
        {"not running", "lost?", QStringLiteral("idle"), QString(), false, QStringLiteral("not-running"),
         false},
        {"replaced before taken", "gone", QStringLiteral("running"), QString(), true,
         QStringLiteral("replaced"), false},
    };
    // Each case puts "before" on the clipboard and uses answer "7" so no program starts. The 20 s
    // answer window leaves room for the 20 MiB case. An optional taker peer gets the output file
    // and the receipt word, and afterwards its file must equal the payload.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(QStringLiteral("set"), "before", environment());
        QProcessEnvironment env = environment(c.processList);
        env.insert(QStringLiteral("SCRIVORA_MSGBOX_ANSWER"), QStringLiteral("7")); // do not start it
        env.insert(QStringLiteral("SCRIVORA_HOST_ANSWER_MS"), QStringLiteral("20000"));
        const QString taken = dir.file(QStringLiteral("taken"));
        QFile::remove(taken);
        QProcess taker;
        // The taker is started before the host and is only given a receipt in cases where someone
        // takes the text.
        if (!c.receipt.isEmpty()) {
            taker.setProcessEnvironment(env);
            taker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            taker.start(binFile(QStringLiteral("capture_peer")), {QStringLiteral("take"), taken, c.receipt});
            ASSERT_TRUE(taker.waitForStarted());
        }
        QProcess host;
        host.setProcessEnvironment(env);
        host.start(binFile(QStringLiteral("scrivora-capture-host")));
        ASSERT_TRUE(host.waitForStarted());
        host.write(messageFor(QString::fromUtf8(c.payload)));
        host.closeWriteChannel();
        // The test waits until the host got the frame and the marked payload shows on the
        // clipboard, then a new holder copies other text over it. The host must then report
        // "replaced" with ok false.
        if (c.replaced) {
            ASSERT_TRUE(host.waitForBytesWritten(10000));
            EXPECT_EQ(readUntil("T" + Marker + c.payload), "T" + Marker + c.payload);
            hold(QStringLiteral("set"), "copied over it", environment());
        }
        ASSERT_TRUE(host.waitForFinished(30000));
        const QJsonObject reply = replyOf(host.readAllStandardOutput());
        EXPECT_EQ(reply[QStringLiteral("state")].toString(), c.expected);
        EXPECT_EQ(reply[QStringLiteral("ok")].toBool(), c.ok);
        EXPECT_FALSE(reply[QStringLiteral("message")].toString().isEmpty());
        if (!c.receipt.isEmpty()) {
            ASSERT_TRUE(taker.waitForFinished(30000));
            EXPECT_EQ(taker.exitCode(), 0);
            EXPECT_TRUE(readFile(taken) == c.payload) << readFile(taken).size() << " bytes taken";
            EXPECT_EQ(ask(QStringLiteral("read")), "N");
        } else if (!c.replaced) {
            EXPECT_EQ(ask(QStringLiteral("read")), "Tbefore"); // nothing was handed over
        }
    }
}

// The raw four bytes of a length in host byte order with no body. Used to build frames whose
// declared length disagrees with what follows.
QByteArray lengthOnly(quint32 length)
{
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length);
}

TEST_F(HandOverTest, HostRefusesBadFramesWithoutTouchingTheClipboard)
{
    struct Case
    {
        const char* what;
        QByteArray input;
    };
    // "cut length" sends two bytes, fewer than a length field needs. The over-limit frame declares
    // one byte more than bridge::MaxFrameBytes while sending only 2000 bytes.
    const Case cases[] = {
        {"nothing", ""},
        {"cut length", QByteArray("\x05\x00", 2)},
        {"body shorter than its length", lengthOnly(100) + R"({"text":"abc"})"},
        {"over the browser's limit", lengthOnly(bridge::MaxFrameBytes + 1) + QByteArray(2000, 'a')},
        {"malformed JSON", bridge::EncodeFrame(R"({"text": "abc)")},
        {"JSON without text", bridge::EncodeFrame(R"({"url": 5})")},
        {"text that is no string", bridge::EncodeFrame(R"({"text": 5})")},
    };
    hold(QStringLiteral("set"), "before", environment());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess host;
        host.setProcessEnvironment(environment());
        host.start(binFile(QStringLiteral("scrivora-capture-host")));
        ASSERT_TRUE(host.waitForStarted());
        host.write(c.input);
        host.closeWriteChannel();
        ASSERT_TRUE(host.waitForFinished(20000));
        // Every bad frame must end in a normal exit with code 2 and a stderr line starting with
        // the program name. Stdout must still carry a framed reply with state "failed".
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 2);
        EXPECT_TRUE(host.readAllStandardError().startsWith("scrivora-capture-host: "));
        // The browser hears of the failure too.
        const QJsonObject reply = replyOf(host.readAllStandardOutput());
        EXPECT_EQ(reply[QStringLiteral("state")].toString(), QStringLiteral("failed"));
        EXPECT_FALSE(reply[QStringLiteral("ok")].toBool());
    }
    // Checked once after all cases: none of the refused frames reached the clipboard.
    EXPECT_EQ(ask(QStringLiteral("read")), "Tbefore");
}

#ifdef SCRIVORA_HAVE_SELECTION_READER
// What the reader delivers for one request, and how long the window's thread was held up meanwhile.
struct Delivered
{
    // Stays false when no ready signal came within the wait. text stays empty when the reader
    // delivered no text.
    bool arrived = false;
    std::optional<QString> text;
    // The largest gap seen between two 100 ms ticks; anything far above 100 ms means this thread's
    // event loop was blocked.
    qint64 longestStallMs = 0;
};

Delivered readSelection(SelectionReader& reader)
{
    Delivered result;
    // While QSignalSpy::wait spins the event loop, the timer ticks on this thread and each tick
    // records the time since the previous one. The wait allows three times the reader's own
    // timeout.
    QSignalSpy ready(&reader, &SelectionReader::ready);
    QElapsedTimer sinceTick;
    QTimer tick; // stands in for the window's 100 ms timers
    QObject::connect(&tick, &QTimer::timeout, &tick,
                     [&] { result.longestStallMs = std::max(result.longestStallMs, sinceTick.restart()); });
    tick.start(100);
    sinceTick.start();
    const quint64 request = reader.request();
    result.arrived = ready.wait(SelectionReader::TimeoutMs * 3);
    if (result.arrived) {
        // Only the first signal is inspected: its first argument must match the request id, and
        // its second is the optional text.
        EXPECT_EQ(ready[0][0].value<quint64>(), request);
        result.text = ready[0][1].value<std::optional<QString>>();
    }
    return result;
}

TEST_F(HandOverTest, ReaderFetchesTextWithoutHoldingUpTheWindow)
{
    std::unique_ptr<SelectionReader> reader = SelectionReader::create(x->display().toLatin1());
    ASSERT_TRUE(reader);

    // No peer of this test holds the clipboard yet, so the reader must answer without any text.
    Delivered nothing = readSelection(*reader);
    ASSERT_TRUE(nothing.arrived);
    EXPECT_FALSE(nothing.text);

    QByteArray large;
    for (int i = 0; large.size() < 3 * 1024 * 1024; ++i)
        large += "行 " + QByteArray::number(i) + " of a long page\n";
    // Both a short text and about 3 MiB are held by capture_peer and must be read back unchanged.
    for (const QByteArray& text : {QByteArray("短 text"), large}) {
        hold(QStringLiteral("set"), text, environment());
        const Delivered delivered = readSelection(*reader);
        ASSERT_TRUE(delivered.arrived);
        ASSERT_TRUE(delivered.text);
        EXPECT_TRUE(delivered.text->toUtf8() == text) << delivered.text->size() << " characters";
    }

    // Another program hands large texts over in pieces.
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (!xclip.isEmpty()) {
        const QString file = dir.file(QStringLiteral("pieces.txt"));
        ASSERT_TRUE(writeFile(file, large));
        QProcess owner;
        owner.setProcessEnvironment(environment());
        owner.start(xclip, {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                            QStringLiteral("clipboard"), QStringLiteral("-i"), file});
        ASSERT_TRUE(owner.waitForStarted());
        QThread::msleep(500);
        const Delivered delivered = readSelection(*reader);
        ASSERT_TRUE(delivered.text);
        EXPECT_TRUE(delivered.text->toUtf8() == large) << delivered.text->size() << " characters";
        owner.kill();
        owner.waitForFinished();
    } else {
        std::fprintf(stderr, "xclip is not installed: reading in pieces from another program not tried\n");
    }

    // A stopped owner never answers: the read gives up and the window's thread ran on meanwhile.
    hold(QStringLiteral("set"), "frozen owner", environment());
    // The newest holder owns "frozen owner" and is stopped with SIGSTOP, so it cannot answer. The
    // reader must still deliver no text while the ticks never stall for 1000 ms or more.
    const qint64 owner = holders.back()->processId();
    ::kill(pid_t(owner), SIGSTOP);
    const Delivered stopped = readSelection(*reader);
    ::kill(pid_t(owner), SIGCONT);
    // The owner is resumed before any assertion, so an early return leaves no stopped process
    // behind for TearDown.
    ASSERT_TRUE(stopped.arrived);
    EXPECT_FALSE(stopped.text);
    EXPECT_LT(stopped.longestStallMs, 1000);
}
#endif

} // namespace
