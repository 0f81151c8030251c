// SPDX-License-Identifier: MIT
#include "transfer/ImportJob.h"

#include "transfer/EnexReader.h"
#include "transfer/FileNotes.h"
#include "transfer/NoteWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Folders that hold the pictures and files of a page beside it, not articles of their own.
bool isFilesFolder(const QString& name)
{
    // ".files" folders come from exports, "_files" folders from saved web pages, and folders
    // starting with a dot are hidden.
    return name.endsWith(QLatin1String(".files")) || name.endsWith(QLatin1String("_files")) ||
           name.startsWith(u'.');
}

// The table of contents an export writes at its top.
bool isExportIndex(const QString& path)
{
    // An index.html counts as an export's index only when its first 4096 bytes hold the index
    // marker; any other index.html is imported as a note.
    if (QFileInfo(path).fileName().compare(QLatin1String("index.html"), Qt::CaseInsensitive) != 0)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4096).contains("<!--scrivora:index-->");
}

} // namespace

ImportJob::ImportJob(const QString& path, const Destination& target) : path_(path), target_(target) {}

ImportJob::~ImportJob() = default;

QString ImportJob::heading() const
{
    return QStringLiteral("导入 ") + QDir::toNativeSeparators(path_);
}

// A folder is listed in full up front; anything else is read as one ENEX file. A file that cannot
// be opened is reported and start() returns false.
bool ImportJob::start()
{
    const QFileInfo info(path_);
    if (info.isDir()) {
        listFolder();
        return true;
    }
    enex_ = true;
    reader_ = std::make_unique<EnexReader>(path_);
    if (!reader_->open()) {
        report_.fail(info.fileName(), reader_->error());
        return false;
    }
    return true;
}

bool ImportJob::step()
{
    // A group ends at `groupNotes_` notes, this many bytes of files, or after this long, so that
    // the window hears its 取消 button a few times a second and memory stays small.
    constexpr qint64 GroupBytes = 32 << 20;
    constexpr int GroupMilliseconds = 150;
    QList<PreparedNote> group;
    qint64 bytes = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    Read read = Read::Reported;
    while (group.size() < groupNotes_ && bytes < GroupBytes && elapsed.elapsed() < GroupMilliseconds) {
        Note note;
        Destination destination;
        read = readNext(note, destination);
        if (read == Read::End)
            break;
        // A note that was already reported and counted is not added to the group.
        if (read == Read::Reported)
            continue;
        PreparedNote prepared = notewriter::prepare(note, destination);
        // Problems found while reading come before those found while preparing.
        prepared.problems = note.problems + prepared.problems;
        // A refused note counts as done and failed and is never stored.
        if (!prepared.refusal.isEmpty()) {
            ++done_;
            report_.fail(note.origin, prepared.refusal);
            continue;
        }
        // origins_ runs parallel to the group: store() pairs group entry i, outcome i and origin
        // i.
        origins_.append(note.origin);
        bytes += prepared.bytes;
        group.append(std::move(prepared));
    }
    // The group is stored before step() returns, so a partial last group is written before false
    // reports the end.
    store(group);
    return read != Read::End;
}

void ImportJob::store(QList<PreparedNote>& group)
{
    if (group.isEmpty())
        return;
    QList<articles::ImportedArticle> articles;
    for (PreparedNote& prepared : group)
        articles.append(std::move(prepared.article));
    const QList<articles::ImportOutcome> outcomes = articles::addImported(std::move(articles), ids_);
    for (qsizetype i = 0; i < group.size(); ++i) {
        const articles::ImportOutcome& outcome = outcomes.at(i);
        const QString& origin = origins_.at(i);
        ++done_;
        switch (outcome.kind) {
        case articles::ImportOutcome::Kind::Imported:
            ++report_.imported;
            // A note's reading and preparing problems are reported only when it is imported; a
            // skipped note reports none.
            for (const QString& problem : group.at(i).problems)
                report_.fail(origin, problem);
            break;
        case articles::ImportOutcome::Kind::Skipped:
            ++report_.skipped;
            break;
        case articles::ImportOutcome::Kind::Failed:
            report_.fail(origin, outcome.reason);
            break;
        }
    }
    // Cleared so that the next group's origins start at index 0 again.
    origins_.clear();
}

ImportJob::Read ImportJob::readNext(Note& note, Destination& destination)
{
    return enex_ ? readEnex(note, destination) : readFolder(note, destination);
}

ImportJob::Read ImportJob::readEnex(Note& note, Destination& destination)
{
    if (!reader_)
        return Read::End;
    std::optional<Note> next = reader_->next();
    if (!next) {
        if (!reader_->error().isEmpty())
            report_.fail(QFileInfo(path_).fileName(), reader_->error());
        // The reader is dropped at the end, so later calls return End at once and percent()
        // reports 100.
        reader_.reset();
        return Read::End;
    }
    // A note the reader could not understand counts as done and failed.
    if (!next->unreadable.isEmpty()) {
        ++done_;
        report_.fail(next->origin, next->unreadable);
        return Read::Reported;
    }
    note = std::move(*next);
    destination = target_;
    // A chosen category is used as given. Otherwise the note's own category is used, and when it
    // has none, the file's base name becomes the category with no sub-category.
    if (destination.category.isEmpty())
        destination = note.own.category.isEmpty()
                          ? Destination{QFileInfo(path_).completeBaseName(), QString()}
                          : note.own;
    return Read::Note;
}

void ImportJob::listFolder()
{
    const QDir root(path_);
    QStringList files;
    // Every readable file under the folder is listed, recursively. They are sorted by path so the
    // import runs in a fixed order.
    QDirIterator it(path_, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    // A folder with notes of its own is one category and its sub-folders are sub-categories; a
    // folder of folders (an export's top, a notebook tree) makes each sub-folder a category.
    const bool rootIsCategory = std::any_of(files.cbegin(), files.cend(), [&](const QString& file) {
        return !root.relativeFilePath(file).contains(u'/') && filenotes::isNoteFile(file) &&
               !isExportIndex(file);
    });
    for (const QString& file : files) {
        QStringList parts = root.relativeFilePath(file).split(u'/');
        // parts keeps the folders between the root and the file.
        parts.removeLast();
        if (std::any_of(parts.cbegin(), parts.cend(), isFilesFolder) || !filenotes::isNoteFile(file) ||
            isExportIndex(file))
            continue;
        // An export writes each article as a page and as Markdown; the page says more.
        const QFileInfo info(file);
        // A Markdown file with a same-named .html or .htm beside it is skipped, so that article is
        // imported once.
        if (info.suffix().toLower() == QLatin1String("md") &&
            (QFileInfo::exists(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".html")) ||
             QFileInfo::exists(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".htm"))))
            continue;
        FolderItem item{file, target_, QString()};
        // Example with root "Notes" and file "A/B/x.md" and no category chosen: a folder of
        // folders gives category A and sub-category B, and deeper folders are ignored. With notes
        // directly in the root, it gives category Notes and sub-category A. With only a category
        // chosen, A becomes the sub-category.
        if (target_.category.isEmpty() && !rootIsCategory) {
            item.destination.category = parts.isEmpty() ? root.dirName() : parts.value(0);
            item.destination.subCategory = parts.value(1);
        } else if (target_.category.isEmpty()) {
            item.destination.category = root.dirName();
            item.destination.subCategory = parts.value(0);
        } else if (target_.subCategory.isEmpty()) {
            item.destination.subCategory = parts.value(0);
        }
        // Only names containing '*', '[' or ']' are checked by categoryNameProblem; the first
        // problem found is kept.
        for (const QString& name : {item.destination.category, item.destination.subCategory})
            if (!name.isEmpty() && item.problem.isEmpty())
                item.problem = name.contains(u'*') || name.contains(u'[') || name.contains(u']')
                                   ? notewriter::categoryNameProblem(name)
                                   : QString();
        items_.append(item);
    }
}

// Items are taken in listed order; an item with a name problem or a read error counts as done and
// is reported.
ImportJob::Read ImportJob::readFolder(Note& note, Destination& destination)
{
    if (next_ >= items_.size())
        return Read::End;
    const FolderItem& item = items_[next_++];
    if (!item.problem.isEmpty()) {
        ++done_;
        report_.fail(QDir::toNativeSeparators(item.path), item.problem);
        return Read::Reported;
    }
    QString error;
    if (!filenotes::read(item.path, note, &error)) {
        ++done_;
        report_.fail(QDir::toNativeSeparators(item.path), error);
        return Read::Reported;
    }
    destination = item.destination;
    return Read::Note;
}

int ImportJob::percent() const
{
    // An ENEX import measures progress by the reader's position in the file. It shows 100 once the
    // reader is gone or the file's size is zero.
    if (enex_)
        return reader_ && reader_->size() > 0 ? int(reader_->position() * 100 / reader_->size()) : 100;
    // A folder import measures progress by the files taken so far out of all listed files.
    return items_.isEmpty() ? 100 : int(next_ * 100 / items_.size());
}

QString ImportJob::progressText() const
{
    const QString counts = QStringLiteral("已导入 %1，跳过 %2，失败 %3")
                               .arg(report_.imported)
                               .arg(report_.skipped)
                               .arg(report_.failed);
    if (enex_)
        return QStringLiteral("第 %1 条笔记（%2）").arg(done_).arg(counts);
    // For a folder import, the count shows files taken so far against all listed files, followed
    // by the report's counts.
    return QStringLiteral("第 %1 / %2 个文件（%3）").arg(next_).arg(items_.size()).arg(counts);
}
