// SPDX-License-Identifier: MIT
#include "usecases/AttachmentUseCases.h"

#include "lib/ScrivletLib.h"
#include "store/DataAccess.h"
#include "store/Global.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcAttachments, "scrivora.attachments", QtInfoMsg)

namespace attachments {

namespace {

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

// Names longer than their columns hold are refused here, in words the user reads, before any
// byte is read or written.
void checkNameFits(const QString& name, const QString& ext)
{
    const qsizetype nameLength = name.toUcs4().size();
    if (nameLength > AttachmentStore::MaxFileNameLength)
        throw AttachmentError(
            QStringLiteral("附件未添加：文件名“%1”有 %2 个字符，附件的文件名最多只能有 %3 个字符。")
                .arg(displayName(name))
                .arg(nameLength)
                .arg(AttachmentStore::MaxFileNameLength));
    const qsizetype extLength = ext.toUcs4().size();
    if (extLength > AttachmentStore::MaxFileExtLength)
        throw AttachmentError(
            QStringLiteral("附件未添加：扩展名“%1”有 %2 个字符（含“.”），附件的扩展名最多只能有 %3 个字符。")
                .arg(displayName(ext))
                .arg(extLength)
                .arg(AttachmentStore::MaxFileExtLength));
}

// Writes `data` to target under a temporary name and renames it into place, so a failed write
// leaves the target as it was and no partial file behind.
void writeCopy(const QString& target, const QByteArray& data)
{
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

bool saveCopy(const QString& target, const std::optional<QByteArray>& data)
{
    if (!data)
        return false;
    writeCopy(target, *data);
    return true;
}

} // namespace

QList<AttachmentRow> list(const QString& articleId)
{
    return AttachmentStore::list(articleId);
}

bool add(const QString& articleId, const QString& path)
{
    const ArticleBoard board = AttachmentStore::articleBoard(articleId);
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists())
        throw AttachmentError(QStringLiteral("文件“%1”已不存在，附件未添加。").arg(path));
    // A pipe or a device would be read until it ends, if ever.
    if (!info.isFile())
        throw AttachmentError(QStringLiteral("“%1”不是普通文件，附件未添加。").arg(path));
    const QString ext = Global::Lib().GetFileExt(name);
    checkNameFits(name, ext);
    if (AttachmentStore::holds(articleId, name, info.size()))
        return false;
    // The length stored is the length read, so a file that changed meanwhile is stored as read.
    QByteArray data = readWhole(path);
    const qint64 size = data.size();
    AttachmentStore::append(articleId, board, name, ext, std::move(data));
    qCInfo(lcAttachments) << "attached" << size << "bytes to" << articleId;
    return true;
}

bool remove(const QString& articleId, const QString& fileName)
{
    return AttachmentStore::removeFirst(articleId, fileName);
}

bool removeRow(const QString& articleId, qint64 rowId)
{
    return AttachmentStore::removeRow(articleId, rowId);
}

int discardUnsaved(const QString& articleId)
{
    DataAccess access;
    const ArticleBoard board = AttachmentStore::articleBoard(articleId);
    if (board.boardId != 0 || board.classId != 0)
        return 0;
    int removed = 0;
    for (const AttachmentRow& row : AttachmentStore::list(articleId))
        removed += AttachmentStore::removeRow(articleId, row.id) ? 1 : 0;
    return removed;
}

bool saveTo(const QString& articleId, const QString& target, const QString& fileName)
{
    return saveCopy(target, AttachmentStore::data(articleId, fileName));
}

bool saveRowTo(const QString& articleId, const QString& target, qint64 rowId)
{
    return saveCopy(target, AttachmentStore::rowData(articleId, rowId));
}

bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

QString displayName(const QString& storedName)
{
    QString shown = storedName;
    for (QChar& c : shown)
        if (isBidiControl(c.unicode()))
            c = QChar(0xFFFD);
    return shown;
}

} // namespace attachments
