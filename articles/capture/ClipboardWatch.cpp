// SPDX-License-Identifier: MIT
#include "articles/capture/ClipboardWatch.h"

#include "articles/capture/CaptureLog.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>

ClipboardWatch::ClipboardWatch(QClipboard* board, QObject* parent) : QObject(parent), board_(board)
{
    connect(board_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            known_ = false;
    });
}

std::optional<QString> ClipboardWatch::text()
{
    if (known_)
        return text_;
    QElapsedTimer timer;
    timer.start();
    text_.reset();
    const QMimeData* data = board_->mimeData(QClipboard::Clipboard);
    if (data && data->hasText()) {
        text_ = data->text();
        ++transfers_;
    }
    // Even when the owner did not answer: asking again each tick would stall the window each tick.
    known_ = true;
    if (timer.elapsed() > 1000)
        qCWarning(lcCapture) << "the clipboard's owner took" << timer.elapsed() << "ms to answer";
    return text_;
}

void ClipboardWatch::clear()
{
    board_->clear(QClipboard::Clipboard);
    known_ = false;
}
