// SPDX-License-Identifier: MIT
// Adding articles brought in from elsewhere (an ENEX note, a Markdown or web page file). Unlike a
// save from the editor, an import keeps the text and the time it is given: the text is already the
// article's HTML with its picture references, and the time is when the note was written.
//
// Several articles go in one transaction, each stored whole: its categories (made when missing),
// its pictures, its attachments, the row, its tags and its content key. The content key makes a
// second import of the same note a skip. As everywhere, the changes are announced through
// StoreEvents once the transaction has committed.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace articles {

struct ImportedFile
{
    QByteArray data;
    QString mimeType;
    QString pictureDigest; // the picture store's key when the text shows the file; else empty
    QString fileName;      // the attachment's name; empty when the file is no attachment
    QString fileExt;
};

struct ImportedArticle
{
    QString key; // what identifies the note's content
    // Names as they are stored (cleaned and fitted), made when missing; an empty sub-category
    // files the article under the category itself.
    QString category, subCategory;
    QString title, author, collection, derivation;
    QString dateAndTime; // "yyyy-MM-dd HH:mm:ss"
    QString content;
    QStringList tags;
    QList<ImportedFile> files;
};

struct ImportOutcome
{
    enum class Kind { Imported, Skipped, Failed } kind = Kind::Failed;
    QString articleId; // the article written, or the one already holding the note
    QString reason;    // why it failed
};

// The IDs of the articles one import adds, in the form every article ID has (the local time to the
// second, then two digits from 10 to 99). Drawn at random, the IDs of one second run out after a
// few dozen articles and the next one waits for the clock; an import takes them in order instead,
// the free ones of the current second first, then those of the seconds before the import began.
class ImportIds
{
public:
    // A candidate ID: free when the second it belongs to was last looked at.
    QString next();

private:
    void moveTo(const QDateTime& second);

    QDateTime newest_, oldest_; // the seconds taken from so far
    QString prefix_;            // the second being handed out, as its 14 digits
    QSet<QString> taken_;       // its IDs already stored
    int suffix_ = 100;          // its next two digits; past 99 it is used up
};

// Stores the articles, in one transaction when it can. When storing one of them fails (a full
// disk), the group is taken back and each article is stored on its own, so the others still go
// in and the failing one is reported with the engine's reason. One outcome per article, in order.
QList<ImportOutcome> addImported(QList<ImportedArticle> group, ImportIds& ids);
// The same with IDs of its own, for a single group.
QList<ImportOutcome> addImported(QList<ImportedArticle> group);

} // namespace articles
