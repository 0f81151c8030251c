// SPDX-License-Identifier: MIT
#include "articles/Attachments.h"

#include "lib/ScrivletLib.h"
#include "store/AttachmentStore.h"
#include "store/Global.h"
#include "store/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAttachments, "scrivora.attachments", QtInfoMsg)

namespace {

const QString FolderPrefix = QStringLiteral("scrivora-view-");

QString& ownFolder()
{
    static QString path;
    return path;
}

// The whole file in one buffer of its exact size: the bytes are held once while they move into
// the data file.
QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            throw AttachmentError(QStringLiteral("文件“%1”已不存在，附件未添加。").arg(path));
        throw AttachmentError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AttachmentError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
    return bytes;
}

bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

// Names longer than their columns hold are refused here, in words the user reads, before any
// byte is read or written.
void checkNameFits(const QString& name, const QString& ext)
{
    const qsizetype nameLength = name.toUcs4().size();
    if (nameLength > AttachmentStore::MaxFileNameLength)
        throw AttachmentError(
            QStringLiteral("附件未添加：文件名“%1”有 %2 个字符，附件的文件名最多只能有 %3 个字符。")
                .arg(attachments::displayName(name))
                .arg(nameLength)
                .arg(AttachmentStore::MaxFileNameLength));
    const qsizetype extLength = ext.toUcs4().size();
    if (extLength > AttachmentStore::MaxFileExtLength)
        throw AttachmentError(
            QStringLiteral("附件未添加：扩展名“%1”有 %2 个字符（含“.”），附件的扩展名最多只能有 %3 个字符。")
                .arg(attachments::displayName(ext))
                .arg(extLength)
                .arg(AttachmentStore::MaxFileExtLength));
}

// Writes `data` to target under a temporary name and renames it into place, so a failed write
// leaves the target as it was and no partial file behind.
void writeCopy(const QString& target, const QByteArray& data)
{
    // QSaveFile writes beside the target and renames into place, so a failed write leaves the
    // target as it was and no partial file behind.
    QSaveFile file(target);
    const bool existed = QFileInfo::exists(target);
    if (!file.open(QIODevice::WriteOnly))
        throw AttachmentError(QStringLiteral("无法写入“%1”：%2").arg(target, file.errorString()));
    // A new copy (a viewed attachment included) is its owner's only; a file replaced keeps its mode.
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw AttachmentError(QStringLiteral("写入“%1”失败（磁盘已满或无权写入）：%2").arg(target, reason));
    }
}

} // namespace

void ListAttachments(const QString& ID, QComboBox* CbAdjunct)
{
    const QList<AttachmentRow> rows = AttachmentStore::list(ID);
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
    CbAdjunct->setCurrentIndex(0);
}

void GetArticleBoard(const QString& ID, qint64& BoardID, qint64& ClassID)
{
    const ArticleBoard board = AttachmentStore::articleBoard(ID);
    if (board.boardId == 0 && board.classId == 0)
        return;
    BoardID = board.boardId;
    ClassID = board.classId;
}

bool AddAttachment(const QString& ID, const QString& path, QComboBox* CbAdjunct)
{
    ArticleBoard board;
    GetArticleBoard(ID, board.boardId, board.classId);
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (!info.exists())
        throw AttachmentError(QStringLiteral("文件“%1”已不存在，附件未添加。").arg(path));
    // A pipe or a device would be read until it ends, if ever.
    if (!info.isFile())
        throw AttachmentError(QStringLiteral("“%1”不是普通文件，附件未添加。").arg(path));
    const QString ext = Global::Lib().GetFileExt(name);
    checkNameFits(name, ext);
    if (AttachmentStore::holds(ID, name, info.size()))
        return false;
    // The length stored is the length read, so a file that changed meanwhile is stored as read.
    QByteArray data = readWhole(path);
    const qint64 size = data.size();
    AttachmentStore::append(ID, board, name, ext, std::move(data));
    qCInfo(lcAttachments) << "attached" << size << "bytes to" << ID;
    if (CbAdjunct)
        ListAttachments(ID, CbAdjunct);
    return true;
}

namespace {

// Runs a removal and lists the attachments again, whether or not it went through, so the list
// shows what is stored.
bool removeAndRelist(const QString& ID, QComboBox* CbAdjunct, const std::function<bool()>& remove)
{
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

bool saveCopy(const QString& target, const std::optional<QByteArray>& data)
{
    if (!data)
        return false;
    writeCopy(target, *data);
    return true;
}

} // namespace

bool RemoveAttachment(const QString& ID, const QString& fileName, QComboBox* CbAdjunct)
{
    return removeAndRelist(ID, CbAdjunct, [&] { return AttachmentStore::removeFirst(ID, fileName); });
}

bool SaveAttachment(const QString& ID, const QString& target, const QString& fileName)
{
    return saveCopy(target, AttachmentStore::data(ID, fileName));
}

bool RemoveAttachmentRow(const QString& ID, qint64 rowId, QComboBox* CbAdjunct)
{
    return removeAndRelist(ID, CbAdjunct, [&] { return AttachmentStore::removeRow(ID, rowId); });
}

bool SaveAttachmentRow(const QString& ID, const QString& target, qint64 rowId)
{
    return saveCopy(target, AttachmentStore::rowData(ID, rowId));
}

namespace attachments {

qint64 sizeLimit()
{
    return Settings::instance().fileSizeLimit();
}

qint64 kilobytes(qint64 bytes)
{
    return (qMax<qint64>(bytes, 0) + 1023) / 1024;
}

QString sizeText(qint64 bytes)
{
    return QString::number(kilobytes(bytes)) + QStringLiteral("KB");
}

QString displayName(const QString& storedName)
{
    QString shown = storedName;
    for (QChar& c : shown)
        if (isBidiControl(c.unicode()))
            c = QChar(0xFFFD);
    return shown;
}

QString itemFileName(const QString& itemText)
{
    const int cut = itemText.lastIndexOf(QStringLiteral(" / "));
    return cut < 0 ? itemText : itemText.left(cut);
}

QString safeBaseName(const QString& storedName)
{
    QString name = storedName;
    const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(cut + 1);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || isBidiControl(c.unicode()))
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed().left(200);
    return name.isEmpty() ? QStringLiteral("附件") : name;
}

QString viewFolder()
{
    if (!ownFolder().isEmpty() && QFileInfo(ownFolder()).isDir())
        return ownFolder();
    QString base = Global::Lib().GetTmpPath();
    if (base.isEmpty())
        base = QDir::tempPath() + QLatin1Char('/');
    removeStaleViewFolders();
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
    QDir(ownFolder()).removeRecursively();
    ownFolder().clear();
}

void removeStaleViewFolders()
{
    QString base = Global::Lib().GetTmpPath();
    if (base.isEmpty())
        return;
    const QDir dir(base);
    for (const QString& entry :
         dir.entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks)) {
        const QString rest = entry.mid(FolderPrefix.size());
        bool ok = false;
        const pid_t pid = pid_t(rest.section(QLatin1Char('-'), 0, 0).toLongLong(&ok));
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        // Only our own folders, and only of runs that are gone.
        struct stat st
        {
        };
        const QString path = dir.filePath(entry);
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        qCInfo(lcAttachments) << "removing viewed copies left by an earlier run:" << path;
        QDir(path).removeRecursively();
    }
}

} // namespace attachments
