// SPDX-License-Identifier: MIT
// Reads the clipboard's text at most once per change of the clipboard.
//
// On X11 the text lives in the process that copied it, and every read asks that process for it: a
// megabyte each time, or a wait of several seconds when that process is stopped. The window polls
// every 100 ms, so it keeps what it read until the clipboard reports a new owner or new content,
// and on X11 another program's text is fetched away from the window's thread: until it has
// arrived the clipboard counts as holding no text.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QClipboard;
class SelectionReader;

class ClipboardWatch : public QObject
{
    Q_OBJECT
public:
    explicit ClipboardWatch(QClipboard* board, QObject* parent = nullptr);
    ~ClipboardWatch() override;

    // The clipboard's text; nothing when it offers no text.
    std::optional<QString> text();
    // Empties the clipboard.
    void clear();

    // The user refused to take what the clipboard holds now; forgotten when it changes.
    void decline() { declined_ = true; }
    bool declined() const { return declined_; }

    // Counts the clipboard's changes, so a caller can tell whether it changed since a moment.
    quint64 changes() const { return changes_; }

    // How often the text was actually fetched from the clipboard's owner.
    int transfers() const { return transfers_; }

private:
    void changed();
    void arrived(quint64 request, const std::optional<QString>& text);

    QClipboard* board_;
    std::unique_ptr<SelectionReader> reader_; // null where reads cannot stall the window
    quint64 pending_ = 0;                     // the read under way, 0 for none
    bool known_ = false;
    bool declined_ = false;
    std::optional<QString> text_;
    int transfers_ = 0;
    quint64 changes_ = 0;
};
