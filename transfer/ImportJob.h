// SPDX-License-Identifier: MIT
// One import, done one item at a time so that a window can show its progress, stay responsive
// and stop it between two items: an ENEX file note by note, a folder file by file. Every item is
// stored whole or not at all; stopping leaves only whole articles, and running the same import
// again adds only what is missing.
#pragma once

#include "transfer/Note.h"
#include "transfer/TransferReport.h"
#include "usecases/ImportUseCases.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

class EnexReader;
struct PreparedNote;

class ImportJob
{
public:
    // `path` is an .enex file or a folder. With an empty target category, an ENEX file goes into a
    // category named after the file (or the one each note names); a folder holding notes of its
    // own becomes a category named after it with its sub-folders as sub-categories, and a folder
    // of folders makes each sub-folder a category and their sub-folders sub-categories. With a target
    // category, everything goes under it and the sub-folders become its sub-categories.
    ImportJob(const QString& path, const Destination& target);
    ~ImportJob();

    // Opens the source; false (with the failure in the report) when it cannot be read at all.
    bool start();
    // Imports the next items, a few notes or a few megabytes of files at a time, stored in one
    // transaction; false when none are left.
    bool step();
    // At most this many notes are stored together by one step (32 unless set).
    void setGroupNotes(int notes) { groupNotes_ = std::max(1, notes); }
    // Marks the report as cut short by the user.
    void cancel() { report_.cancelled = true; }

    // How far it has come, 0..100, and a count for the progress line.
    int percent() const;
    QString progressText() const;

    const TransferReport& report() const { return report_; }
    QString heading() const;

private:
    struct FolderItem
    {
        QString path;
        Destination destination;
        QString problem; // why the item cannot be imported (a category name not allowed)
    };

    enum class Read { Note, Reported, End };
    // The next item as a note and where it goes, or a failure already reported.
    Read readNext(Note& note, Destination& destination);
    Read readEnex(Note& note, Destination& destination);
    Read readFolder(Note& note, Destination& destination);
    void listFolder();
    void store(QList<PreparedNote>& group);

    QString path_;
    Destination target_;
    bool enex_ = false;
    std::unique_ptr<EnexReader> reader_;
    QList<FolderItem> items_;
    qsizetype next_ = 0;
    int done_ = 0;
    TransferReport report_;
    QStringList origins_; // of the group being read, for the report
    int groupNotes_ = 32;
    articles::ImportIds ids_; // the IDs of the articles it adds, taken in order
};
