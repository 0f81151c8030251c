// SPDX-License-Identifier: MIT
#include "app/mainwindow/AttachmentTextStatus.h"

#include "app/mainwindow/StatusNotice.h"
#include "articles/AttachmentTextBuild.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace {
// A single notice key, so each progress message replaces the previous one and the closing message
// replaces the last progress.
const QString Notice = QStringLiteral("LbAttachmentText");
constexpr int StartDelayMs = 3000;
constexpr int DoneNoticeMs = 4000;
} // namespace

AttachmentTextBuild* MakeAttachmentTextBuild(QMainWindow* window)
{
    // With the window as its parent, the build is deleted along with the window.
    auto* build = new AttachmentTextBuild(window);
    // With the window as context, both connections are dropped once the window is destroyed.
    QObject::connect(build, &AttachmentTextBuild::progress, window, [window](qint64 finished, qint64 total) {
        ShowStatusNotice(window, Notice,
                         QStringLiteral("正在后台读取附件中的文字（含图片识别）：%1/%2，完成后可查找附件内容")
                             .arg(finished)
                             .arg(total));
    });
    QObject::connect(build, &AttachmentTextBuild::finished, window, [window] {
        ShowStatusNotice(window, Notice, QStringLiteral("附件文字已读取完毕，查找时可包括附件"),
                         DoneNoticeMs);
    });
    return build;
}

void StartAttachmentTextSoon(AttachmentTextBuild* build)
{
    // The timer is tied to the build, and the QPointer is checked as well, so a build deleted
    // within the 3 seconds is never started.
    QTimer::singleShot(StartDelayMs, build, [b = QPointer<AttachmentTextBuild>(build)] {
        if (b)
            b->start();
    });
}
