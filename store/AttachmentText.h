// SPDX-License-Identifier: MIT
// The text read from attached files, kept in the program's own tables: ScrivoraAttachmentText has
// one row per attachment (keyed by the Adjunct row's ID) with how far it is read, and
// ScrivoraAttachmentPage one row per page of text, which the engine's text index holds. A file is
// read page by page and every page is stored in its own short transaction together with the count
// of pages read, so reading that is cut short (the program ends, the
// machine stops) goes on at the next page the next time. Every call is one data operation.
#pragma once

#include <QList>
#include <QString>

namespace attachtext {

enum class State {
    Reading = 0,    // pages are being read; Pages of them are stored
    Done = 1,       // every page is stored
    Unreadable = 2, // a kind of file with no text to read, or a file its reader could not open
};

// An attachment whose text is not complete.
struct Pending
{
    qint64 adjunctId = 0;
    QString articleId;
    QString fileName;
    int nextPage = 0; // 0-based: the pages before it are stored
};

// Every attachment without complete text, in the order of the Adjunct table.
QList<Pending> pending();

struct Counts
{
    qint64 finished = 0; // Done or Unreadable
    qint64 total = 0;    // attachments stored
};
Counts counts();

// Stores the text of page `page` of the file. A page stored already (the same page read twice
// after an interruption) is not stored again.
void storePage(const Pending& file, int page, const QString& text);
// Records that the file's text is complete, or that it has none to read.
void finish(const Pending& file, State state);

// The stored text of an attachment (pages ended by form feeds); empty when there is none.
QString text(qint64 adjunctId);
State state(qint64 adjunctId);

// Removes the text of one attachment, or of every attachment of an article. Both are part of the
// caller's operation when one is open, so a removal and its text go together.
void forget(qint64 adjunctId);
void forgetArticle(const QString& articleId);
// Files stored before pages had rows of their own kept an attachment's pages in one value of
// ScrivoraAttachmentText (each ended by a form feed): moves them into page rows, an attachment
// per transaction. Returns the attachments moved.
int movePagesOut();
// Removes the text of attachments that are no longer stored; returns the rows removed.
int forgetOrphans();

// False for a file no program with this table has opened yet (it holds no attachment text).
bool tablePresent();

// The 1-based page of a position in a stored text.
int pageAt(const QString& body, qsizetype position);

} // namespace attachtext
