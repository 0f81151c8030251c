// SPDX-License-Identifier: MIT
// Reads the clipboard's text at most once per change of the clipboard.
//
// On X11 the text lives in the process that copied it, and every read asks that process for it: a
// megabyte each time, or a wait of several seconds when that process is stopped. The window polls
// every 100 ms, so it keeps what it read until the clipboard reports a new owner or new content.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QClipboard;

class ClipboardWatch : public QObject
{
    Q_OBJECT
public:
    explicit ClipboardWatch(QClipboard* board, QObject* parent = nullptr);

    // The clipboard's text; nothing when it offers no text.
    std::optional<QString> text();
    // Empties the clipboard.
    void clear();

    // How often the text was actually fetched from the clipboard's owner.
    int transfers() const { return transfers_; }

private:
    QClipboard* board_;
    bool known_ = false;
    std::optional<QString> text_;
    int transfers_ = 0;
};
