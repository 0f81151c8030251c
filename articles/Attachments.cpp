// SPDX-License-Identifier: MIT
#include "articles/Attachments.h"

#include "lib/ScrivletLib.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// viewFolder builds its folder names from this prefix. removeStaleViewFolders recognises folders
// by the same prefix and reads the process ID right after it, so the two must keep agreeing on the
// "prefix, pid, dash" layout.
const QString FolderPrefix = QStringLiteral("scrivora-view-");

// This run's view folder, held in a function-local static. It stays empty until viewFolder makes a
// folder, and becomes empty again once removeViewFolder clears it.
QString& ownFolder()
{
    static QString path;
    return path;
}

// Lists the attachments again, whether or not the removal went through, so the list shows what
// is stored.
bool removeAndRelist(const QString& ID, QComboBox* CbAdjunct, const std::function<bool()>& remove)
{
    // If remove throws, the catch refills the list and rethrows the same exception. Either way the
    // box ends up showing what is stored.
    bool removed = false;
    try {
        removed = remove();
    } catch (...) {
        if (CbAdjunct)
            ListAttachments(ID, CbAdjunct);
        throw;
    }
    if (CbAdjunct)
        ListAttachments(ID, CbAdjunct);
    return removed;
}

} // namespace

void ListAttachments(const QString& ID, QComboBox* CbAdjunct)
{
    attachments::showList(attachments::list(ID), CbAdjunct);
}

void attachments::showList(const QList<AttachmentRow>& rows, QComboBox* CbAdjunct)
{
    // The total adds up the rounded-up figure of each item, not the raw bytes. Files of 51 and
    // 2000 bytes show as 1KB and 2KB, and the summary reads 3KB rather than 2.
    qint64 totalKb = 0;
    for (const AttachmentRow& row : rows)
        totalKb += attachments::kilobytes(row.fileSize);
    CbAdjunct->clear();
    CbAdjunct->addItem(QStringLiteral("『 共有") + QString::number(rows.size()) +
                       QStringLiteral("个附件 / ") + QString::number(totalKb) + QStringLiteral("KB 』"));
    // An item carries its row's identity, so that files of the same name stay apart, and the
    // stored name, which may itself hold " / ".
    for (const AttachmentRow& row : rows) {
        CbAdjunct->addItem(attachments::displayName(row.fileName) + QStringLiteral(" / ") +
                               attachments::sizeText(row.fileSize),
                           row.id);
        CbAdjunct->setItemData(CbAdjunct->count() - 1, row.fileName, attachments::StoredNameRole);
    }
    // Index 0 is the summary line. selectedFile refuses it, so a command needs the user to pick a
    // file first.
    CbAdjunct->setCurrentIndex(0);
}

void GetArticleBoard(const QString& ID, qint64& BoardID, qint64& ClassID)
{
    const ArticleBoard board = AttachmentStore::articleBoard(ID);
    // Both IDs at zero are taken to mean there is no article. The outputs then keep the values the
    // caller put in them.
    if (board.boardId == 0 && board.classId == 0)
        return;
    BoardID = board.boardId;
    ClassID = board.classId;
}

bool AddAttachment(const QString& ID, const QString& path, QComboBox* CbAdjunct)
{
    if (!attachments::add(ID, path))
        return false;
    if (CbAdjunct)
        ListAttachments(ID, CbAdjunct);
    return true;
}

bool RemoveAttachment(const QString& ID, const QString& fileName, QComboBox* CbAdjunct)
{
    return removeAndRelist(ID, CbAdjunct, [&] { return attachments::remove(ID, fileName); });
}

bool SaveAttachment(const QString& ID, const QString& target, const QString& fileName)
{
    return attachments::saveTo(ID, target, fileName);
}

bool RemoveAttachmentRow(const QString& ID, qint64 rowId, QComboBox* CbAdjunct)
{
    return removeAndRelist(ID, CbAdjunct, [&] { return attachments::removeRow(ID, rowId); });
}

bool SaveAttachmentRow(const QString& ID, const QString& target, qint64 rowId)
{
    return attachments::saveRowTo(ID, target, rowId);
}

namespace attachments {

qint64 sizeLimit()
{
    return Settings::instance().fileSizeLimit();
}

qint64 kilobytes(qint64 bytes)
{
    // Negative sizes count as 0, then the value is rounded up. 0 gives (0+1023)/1024 = 0, 51 gives
    // 1074/1024 = 1, 1024 gives 1, and 1025 gives 2.
    return (qMax<qint64>(bytes, 0) + 1023) / 1024;
}

QString sizeText(qint64 bytes)
{
    return QString::number(kilobytes(bytes)) + QStringLiteral("KB");
}

QString itemFileName(const QString& itemText)
{
    // The last " / " is used, so a stored name holding one of its own survives. "a / b.txt / 3KB"
    // gives "a / b.txt".
    const int cut = itemText.lastIndexOf(QStringLiteral(" / "));
    return cut < 0 ? itemText : itemText.left(cut);
}

QString safeBaseName(const QString& storedName)
{
    QString name = storedName;
    // Both separators count. When neither is present, cut is -1 and mid(0) keeps the whole name.
    // "C:\dir/sub\z.doc" gives "z.doc".
    const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(cut + 1);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || isBidiControl(c.unicode()))
            c = QLatin1Char('_');
    // Leading dots are stripped, so "..x" becomes "x" and the name cannot be "." or "..". The
    // result is then trimmed and cut to 200 characters, and an empty result falls back to a fixed
    // name.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed().left(200);
    return name.isEmpty() ? QStringLiteral("附件") : name;
}

QString viewFolder()
{
    // The folder is reused while it still exists. If it was deleted meanwhile, a new one is made.
    if (!ownFolder().isEmpty() && QFileInfo(ownFolder()).isDir())
        return ownFolder();
    QString base = Global::Lib().GetTmpPath();
    // The prefix is appended directly to base, so base must end with a separator; the fallback
    // adds '/'.
    if (base.isEmpty())
        base = QDir::tempPath() + QLatin1Char('/');
    removeStaleViewFolders();
    // The pattern is the prefix, the process ID, then "-XXXXXX". mkdtemp rewrites the six X's
    // inside this buffer, which is why the buffer is writable and is decoded afterwards.
    QByteArray pattern =
        QFile::encodeName(base + FolderPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    // mkdtemp makes the folder with mode 0700 under a name nobody could have prepared.
    if (!::mkdtemp(pattern.data())) {
        qCWarning(lcAttachments) << "cannot make a private folder under" << base << std::strerror(errno);
        return {};
    }
    ownFolder() = QFile::decodeName(pattern);
    return ownFolder();
}

void removeViewFolder()
{
    if (ownFolder().isEmpty())
        return;
    // Clearing the path makes the next viewFolder call create a fresh folder.
    QDir(ownFolder()).removeRecursively();
    ownFolder().clear();
}

void removeStaleViewFolders()
{
    QString base = Global::Lib().GetTmpPath();
    // Without a library temporary path, nothing is scanned.
    if (base.isEmpty())
        return;
    const QDir dir(base);
    for (const QString& entry :
         dir.entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks)) {
        const QString rest = entry.mid(FolderPrefix.size());
        bool ok = false;
        // The text before the first dash is the process ID. "scrivora-view-1234-ab12cd" leaves
        // "1234-ab12cd", which gives 1234.
        const pid_t pid = pid_t(rest.section(QLatin1Char('-'), 0, 0).toLongLong(&ok));
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        // Only our own folders, and only of runs that are gone.
        struct stat st
        {
        };
        const QString path = dir.filePath(entry);
        // lstat does not follow a symbolic link. The entry must itself be a directory owned by the
        // current user.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        // Signal 0 only probes whether the process exists. Only ESRCH counts as gone; a live
        // process, or EPERM for another user's process, keeps the folder.
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        qCInfo(lcAttachments) << "removing viewed copies left by an earlier run:" << path;
        QDir(path).removeRecursively();
    }
}

} // namespace attachments
