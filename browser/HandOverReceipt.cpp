// SPDX-License-Identifier: MIT
#include "browser/HandOverReceipt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_DECLARE_LOGGING_CATEGORY(lcBridge)

namespace bridge {

namespace {

// Receipts no host came for (the host was killed) are swept after this long.
constexpr qint64 StaleAfterSeconds = 10 * 60;

QString receiptPath(const QString& payload)
{
    // Both sides name the text as it travels through the clipboard: UTF-8, so a lone surrogate in
    // the browser's text reads back as the replacement character on both.
    const QByteArray digest = QCryptographicHash::hash(payload.toUtf8(), QCryptographicHash::Sha256).toHex();
    return ReceiptFolder() + u'/' + QString::fromLatin1(digest);
}

void sweepStale(const QDir& folder)
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-StaleAfterSeconds);
    for (const QFileInfo& old : folder.entryInfoList(QDir::Files)) {
        if (old.lastModified().toUTC() < limit)
            QFile::remove(old.filePath());
    }
}

} // namespace

QString ReceiptFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/scrivora-receipts");
}

bool WriteReceipt(const QString& payload, const QString& state)
{
    const QString folder = ReceiptFolder();
    QDir dir(folder);
    if (!dir.exists() &&
        (!QDir().mkpath(folder) ||
         !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
        qCWarning(lcBridge) << "cannot make the receipt folder" << folder;
        return false;
    }
    sweepStale(dir);
    QSaveFile file(receiptPath(payload));
    if (!file.open(QIODevice::WriteOnly) || file.write(state.toUtf8()) < 0 || !file.commit()) {
        qCWarning(lcBridge) << "cannot leave a receipt in" << folder << file.errorString();
        return false;
    }
    return true;
}

std::optional<QString> TakeReceipt(const QString& payload)
{
    QFile file(receiptPath(payload));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString state = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    file.remove();
    return state;
}

} // namespace bridge
