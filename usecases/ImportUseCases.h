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
#include <QList>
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

// Stores the articles, in one transaction when it can. When storing one of them fails (a full
// disk), the group is taken back and each article is stored on its own, so the others still go
// in and the failing one is reported with the engine's reason. One outcome per article, in order.
QList<ImportOutcome> addImported(QList<ImportedArticle> group);

} // namespace articles
