// SPDX-License-Identifier: MIT
// Attachments without their widgets: whole files moved between disk and the data file. File
// errors (unreadable source, vanished file, unwritable target, full disk) are thrown as
// AttachmentError with a message for the user; nothing is half stored. Files added or removed are
// announced through StoreEvents once stored.
#pragma once

#include "store/AttachmentStore.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

class AttachmentError : public std::runtime_error
{
public:
    explicit AttachmentError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

namespace attachments {

// The article's files, newest first; the bytes are not read.
QList<AttachmentRow> list(const QString& articleId);

// Stores the file at path under the article's category and sub-category (0 and 0 while the
// article is not stored yet); false when the article already holds a file of the same name (any
// letter case) and length.
bool add(const QString& articleId, const QString& path);

// Deletes the first file of that name, or the file of that row; false when there is none.
bool remove(const QString& articleId, const QString& fileName);
bool removeRow(const QString& articleId, qint64 rowId);

// Deletes the files gathered by a new article's form that is let go unsaved, in one operation;
// an article that is stored keeps its files. Answers how many files went.
int discardUnsaved(const QString& articleId);

// Writes the file of that name, or of that row, to target (under a temporary name, then renamed
// into place); false when there is none.
bool saveTo(const QString& articleId, const QString& target, const QString& fileName);
bool saveRowTo(const QString& articleId, const QString& target, qint64 rowId);

// The controls that reorder text on screen: bidirectional embeddings, overrides, isolates, marks.
bool isBidiControl(char32_t c);
// A stored name as the list and the messages show it: those controls are shown as U+FFFD, so
// that a name cannot pass for another ("invoice_<override>txt.exe" would read as "invoice_exe.txt").
QString displayName(const QString& storedName);

} // namespace attachments
