// SPDX-License-Identifier: MIT
// The capture entry point and its reader. The two sides share nothing but the clipboard: the caller
// puts the marker and the payload there; the program takes it with GetContent.
#include "lib/Scrivlet.h"

#include "lib/ProcessList.h"
#include "platform/ui/MsgBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QProcess>

Q_LOGGING_CATEGORY(lcLibCapture, "scrivora.lib.capture")

namespace {

// The clipboard of a process that has a graphical application; null otherwise (a caller without
// one cannot reach the clipboard, and the members must not fail for it).
QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

void startProgram()
{
    const QString folder = scrivlet::LibraryFolder();
    const QString program = folder + QStringLiteral("/Scrivlet");
    // Started on its own: the caller (often a short-lived helper) may end at once.
    if (folder.isEmpty() || !QProcess::startDetached(program, {}, folder))
        qCWarning(lcLibCapture) << "could not start" << program;
}

} // namespace

void Scrivlet::AddContent(const QVariant& Str)
{
    if (scrivlet::IsProcessRunning(QStringLiteral("Scrivlet"), scrivlet::ProcRoot())) {
        if (QClipboard* board = clipboard())
            board->setText(HandOverMarkerText() + Str.toString());
        return;
    }
    // Without a running program the payload is dropped; the user captures again once it runs.
    if (MsgBox(QStringLiteral("TavixScrivora未运行！您是否要运行？"), msgbox::YesNo | msgbox::Critical,
               QStringLiteral("错误")) == msgbox::Yes)
        startProgram();
}

QVariant Scrivlet::GetContent()
{
    QClipboard* board = clipboard();
    if (!board)
        return QVariant();
    const QMimeData* data = board->mimeData();
    if (!data || !data->hasText())
        return QVariant();
    const QString text = data->text();
    if (!IsHandOver(text))
        return QVariant();
    const QString payload = text.mid(HandOverMarkerLength);
    board->clear();
    return QVariant(payload);
}
