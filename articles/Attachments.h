// SPDX-License-Identifier: MIT
// The attachment routines: each runs its use case (usecases/AttachmentUseCases.h) and fills the
// list box CbAdjunct from the result. File errors are thrown as AttachmentError with a message for
// the user; nothing is half stored.
#pragma once

#include "usecases/AttachmentUseCases.h"

#include <QString>
#include <QtCore/qnamespace.h>

class QComboBox;

// Fills the box: the summary line, then one item per file, newest first; selects the summary.
void ListAttachments(const QString& ID, QComboBox* CbAdjunct);
// The article's category and sub-category; the outputs keep their values when there is no article.
void GetArticleBoard(const QString& ID, qint64& BoardID, qint64& ClassID);
// Stores the file; false when the article already holds the same name (any letter case) and length.
bool AddAttachment(const QString& ID, const QString& path, QComboBox* CbAdjunct);
// Deletes the first file of that name; the box is refilled in every case.
bool RemoveAttachment(const QString& ID, const QString& fileName, QComboBox* CbAdjunct);
// Writes the file of that name to target (under a temporary name, then renamed into place).
bool SaveAttachment(const QString& ID, const QString& target, const QString& fileName);
// The same for the row of that identity (its ID column): files of one name, in any letter case,
// are each reached this way, as the list's items carry it.
bool RemoveAttachmentRow(const QString& ID, qint64 rowId, QComboBox* CbAdjunct);
bool SaveAttachmentRow(const QString& ID, const QString& target, qint64 rowId);

namespace attachments {

// What each file item of the list carries besides its text.
inline constexpr int RowIdRole = Qt::UserRole;          // the row's identity (qint64)
inline constexpr int StoredNameRole = Qt::UserRole + 1; // the name as stored

// The attachment size limit in bytes, from the configured text.
qint64 sizeLimit();
// Fills the box as ListAttachments does, from rows already read.
void showList(const QList<AttachmentRow>& rows, QComboBox* CbAdjunct);
// A size in bytes as the list shows it: whole kilobytes, rounded up, so that a small file never
// reads as empty ("1KB" for 51 bytes, "0KB" for nothing). The summary adds up these figures, so
// that it agrees with the items above it.
qint64 kilobytes(qint64 bytes);
QString sizeText(qint64 bytes);
// The file name of a list item shown as "name / size": the text before the last " / ".
QString itemFileName(const QString& itemText);
// A stored name made safe as the name of a file in a folder of ours: no folders, no leading dots,
// no control characters (the bidirectional ones included), never empty.
QString safeBaseName(const QString& storedName);

// The private folder (mode 0700) of this run under the system's temporary folder, where viewed
// copies go; made on first use. Empty when it cannot be made.
QString viewFolder();
// Removes this run's folder with everything in it.
void removeViewFolder();
// Removes the folders that runs which ended without shutting down left behind.
void removeStaleViewFolders();

} // namespace attachments
