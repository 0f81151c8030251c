// SPDX-License-Identifier: MIT
#include "store/DataFile.h"

#include "lib/ScrivletLib.h"
#include "store/Global.h"

#include <QFile>

namespace datafile {

QString EngineHeader()
{
    return QStringLiteral("Standard Jet DB");
}

QString DisguisedHeader()
{
    return QStringLiteral("Tavix Jet Dat") + QChar(0) + QChar(0);
}

QString DataFilePath()
{
    return Global::AppFile(FileName);
}

QString ConnectionString(const QString& path, const QString& password)
{
    QString s = Provider + path;
    if (!password.isEmpty())
        s += QStringLiteral(";Jet OLEDB:Database Password=") + password;
    return s;
}

QString BuildDbConnect()
{
    return Provider + DataFilePath() +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + JetPassword;
}

} // namespace datafile

namespace {

// Overwrites bytes in place; the file must exist already.
bool writeAt(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return false;
    return file.seek(offset) && file.write(bytes) == bytes.size();
}

} // namespace

void SetFileHeader(const QString& path, bool disguise)
{
    _Scrivlet& lib = Global::Lib();
    if (!lib.FileExists(path))
        return;
    QString text = disguise ? datafile::DisguisedHeader() : datafile::EngineHeader();
    writeAt(path, datafile::HeaderOffset, lib.STRING_TO_BYTES(text));
}

QString ReadPasswordSlot(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(datafile::SlotOffset))
        return QString();
    return QString::fromLatin1(file.read(datafile::SlotLength));
}

bool WritePasswordSlot(const QString& path, const QString& digest)
{
    QByteArray slot(datafile::SlotLength, '\0');
    if (!digest.isEmpty())
        slot = digest.toLatin1().leftJustified(datafile::SlotLength, ' ', true);
    return writeAt(path, datafile::SlotOffset, slot);
}

QString DigestFromSlot(const QString& slot)
{
    const qsizetype zero = slot.indexOf(QChar(0));
    return (zero < 0 ? slot : slot.left(zero)).trimmed();
}
