// SPDX-License-Identifier: MIT
// A second process for the clipboard tests: it hands text over with the library, sets or reads the
// clipboard, or takes a hand-over, as the test asks.
//
//   capture_peer add <in>    AddContent with the file's text, then keep the clipboard until taken
//   capture_peer set <in>    put the file's text on the clipboard, then keep it until replaced
//   capture_peer get <out>   GetContent: "E" for Empty, else "T" and the payload
//   capture_peer read <out>  the clipboard: "N" without text, else "T" and the text
//   capture_peer take <out> <state>  as the program does: wait for a hand-over, leave the receipt
//                            <state>, empty the clipboard, and write the payload
#include "browser/HandOverReceipt.h"
#include "lib/LibraryObject.h"
#include "lib/ScrivletLib.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Keeps the clipboard while it still reads `text` and belongs to this process (at most 20 s).
int holdWhile(QApplication& app, const QString& text)
{
    std::printf("ready\n");
    std::fflush(stdout);
    QClipboard* board = QApplication::clipboard();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!board->ownsClipboard() || board->text() != text)
            QApplication::quit();
    });
    poll.start(50);
    QTimer::singleShot(20000, &app, &QApplication::quit);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 64;
    const QString mode = args[1];
    const QString path = args[2];
    QClipboard* board = QApplication::clipboard();

    if (mode == QLatin1String("set")) {
        const QString text = readText(path);
        board->setText(text);
        return holdWhile(app, text);
    }
    if (mode == QLatin1String("read")) {
        const QMimeData* data = board->mimeData();
        const bool hasText = data && data->hasText();
        return writeText(path, hasText ? "T" + data->text().toUtf8() : QByteArray("N")) ? 0 : 1;
    }

    if (mode == QLatin1String("take") && args.size() > 3) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            const QString text = board->text();
            if (!IsHandOver(text))
                return;
            const QString payload = text.mid(HandOverMarkerLength);
            bridge::WriteReceipt(payload, args[3]);
            board->clear();
            QApplication::exit(writeText(path, payload.toUtf8()) ? 0 : 1);
        });
        poll.start(50);
        QTimer::singleShot(20000, &app, [] { QApplication::exit(3); });
        return QApplication::exec();
    }

    std::unique_ptr<_Scrivlet> lib = CreateObject(QLatin1String(ScrivletProgId));
    if (mode == QLatin1String("add")) {
        const QString text = readText(path);
        lib->AddContent(text);
        if (board->ownsClipboard())
            return holdWhile(app, board->text());
        std::printf("ready\n");
        return 0;
    }
    if (mode == QLatin1String("get")) {
        const QVariant content = lib->GetContent();
        return writeText(path, content.isValid() ? "T" + content.toString().toUtf8() : QByteArray("E")) ? 0
                                                                                                        : 1;
    }
    return 64;
}
