// SPDX-License-Identifier: MIT
// One export, done one article at a time so that a window can show its progress and stop it:
// the whole collection, a category or a sub-category, written as a folder tree
// (category/sub-category/article, each article as a web page and as Markdown with its files
// beside it in "<article>.files", and an index.html to browse the lot offline), as Markdown only,
// or as one ENEX file that other programs import. Everything written is readable by its owner only.
#pragma once

#include "transfer/SafeNames.h"
#include "transfer/TransferReport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSaveFile;
class QXmlStreamWriter;
struct ArticleRow;
struct AttachmentRow;

enum class ExportFormat { Html, Markdown, Enex };

struct ExportScope
{
    qint64 category = 0;    // 0: every article
    qint64 subCategory = 0; // 0: the whole category
};

class ExportJob
{
public:
    // `folder` is where the tree goes (made when missing); an ENEX export writes one file in it,
    // named after the scope.
    ExportJob(const QString& folder, ExportFormat format, const ExportScope& scope);
    ~ExportJob();

    bool start();
    // Writes the next few articles; false when none is left (the index or the ENEX file is finished
    // then).
    bool step();
    // Stops: what was written stays (an ENEX file is not written at all).
    void cancel();

    int percent() const;
    QString progressText() const;
    const TransferReport& report() const { return report_; }
    QString heading() const;
    // The index page or the ENEX file, once finished.
    QString mainFile() const { return mainFile_; }

private:
    struct IndexEntry
    {
        QString category, subCategory, title, date, page;
    };
    struct WrittenFile
    {
        QString name;   // in the article's files folder
        QString digest; // SHA-256 of its bytes
    };

    void exportArticle(const ArticleRow& row, const QList<AttachmentRow>& attachments);
    void writeTree(const ArticleRow& row, const QList<AttachmentRow>& attachments);
    void writeEnex(const ArticleRow& row, const QList<AttachmentRow>& attachments);
    bool finish();
    QString folderFor(qint64 category, qint64 subCategory);
    QString scopeName() const;

    QString folder_;
    ExportFormat format_;
    ExportScope scope_;
    QStringList ids_;
    qsizetype next_ = 0;
    QHash<qint64, QString> names_;            // category and sub-category names by ID
    QHash<QString, QStringList> tags_;        // the tags of imported notes, by article ID
    QHash<QString, safenames::Folder> taken_; // names given in each folder written
    QHash<QString, QString> folders_;         // "category/sub-category" IDs → folder path
    QHash<QString, QString> folderLinks_;     // folder path → its link from the index, with "/"
    QList<IndexEntry> index_;
    std::unique_ptr<QSaveFile> enexFile_;
    std::unique_ptr<QXmlStreamWriter> enex_;
    QString mainFile_;
    bool finished_ = false;
    TransferReport report_;
};
