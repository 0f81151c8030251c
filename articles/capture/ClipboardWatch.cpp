// SPDX-License-Identifier: MIT
#include "articles/capture/ClipboardWatch.h"

#include "articles/capture/CaptureLog.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#ifdef SCRIVORA_HAVE_SELECTION_READER
#include "platform/selection/SelectionReader.h"
#else
class SelectionReader
{
};
#endif

ClipboardWatch::ClipboardWatch(QClipboard* board, QObject* parent) : QObject(parent), board_(board)
{
#ifdef SCRIVORA_HAVE_SELECTION_READER
    // The reader is made only on the xcb platform, where each read asks the owning process.
    // Elsewhere reader_ stays null and text() reads synchronously.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        reader_ = SelectionReader::create();
    if (reader_)
        connect(reader_.get(), &SelectionReader::ready, this, &ClipboardWatch::arrived);
#endif
    // Only the Clipboard mode counts. Changes of the selection or find buffer leave the kept text
    // and the refusal in place.
    connect(board_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            changed();
    });
}

ClipboardWatch::~ClipboardWatch() = default;

// Forgets the kept text, the refusal and any read under way. Zeroing pending_ makes arrived() drop
// an answer to a request made before this change.
void ClipboardWatch::changed()
{
    ++changes_;
    known_ = false;
    declined_ = false;
    pending_ = 0;
}

// Only the answer to the latest request is taken, because changed() resets pending_ to 0 and a
// later text() issues a new number. An answer of no text still marks the clipboard known, so it is
// not asked for again until the clipboard changes.
void ClipboardWatch::arrived(quint64 request, const std::optional<QString>& text)
{
    if (request != pending_)
        return; // the clipboard changed again meanwhile
    pending_ = 0;
    text_ = text;
    known_ = true;
    if (text)
        ++transfers_;
}

std::optional<QString> ClipboardWatch::text()
{
    if (known_)
        return text_;
#ifdef SCRIVORA_HAVE_SELECTION_READER
    // Text this program copied is at hand; another program's is fetched on the reader's thread.
    if (reader_ && !board_->ownsClipboard()) {
        // One request per change: while it is under way, later ticks return nothing without asking
        // again.
        if (!pending_)
            pending_ = reader_->request();
        return std::nullopt;
    }
#endif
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
    // Forgets the kept text at once, so the next text() reads anew instead of answering with what
    // was just cleared.
    changed();
}
