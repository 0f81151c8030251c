// SPDX-License-Identifier: MIT
#include "store/DataFile.h"

#include "lib/ScrivletLib.h"
#include "platform/jet/Jet.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QFile>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    schema::DescribeTablesToEngine();
    QString s = Provider + path;
    if (!password.isEmpty())
        s += QStringLiteral(";Jet OLEDB:Database Password=") + password;
    return s;
}

QString BuildDbConnect()
{
    schema::DescribeTablesToEngine();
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

namespace {

// `lead` holds the first 20 bytes of a file: those of a data file in either header state?
bool isDataFileLead(const QByteArray& lead, const QByteArray& engineText, const QByteArray& disguisedText)
{
    const qint64 end = datafile::HeaderOffset + datafile::HeaderLength;
    if (lead.size() < end + 1 || !lead.startsWith(QByteArray("\x00\x01\x00\x00", 4)) || lead.at(end) != '\0')
        return false;
    const QByteArray text = lead.mid(datafile::HeaderOffset, datafile::HeaderLength);
    return text == engineText || text == disguisedText;
}

} // namespace

void SetFileHeader(const QString& path, bool disguise)
{
    // Every data operation restores the header and disguises it again: plain calls, no more
    // than one read and one write, and no write at all when the header is as wanted already.
    static const QByteArray engineText = datafile::EngineHeader().toUtf8();
    static const QByteArray disguisedText = datafile::DisguisedHeader().toUtf8();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // Only a data file gets a header: an empty, foreign or damaged file is left exactly as it
    // is, so that a failed start never makes a file worse than it found it.
    QByteArray lead(datafile::HeaderOffset + datafile::HeaderLength + 1, '\0');
    const ssize_t got = ::pread(fd, lead.data(), std::size_t(lead.size()), 0);
    lead.truncate(got > 0 ? qsizetype(got) : 0);
    const QByteArray& text = disguise ? disguisedText : engineText;
    if (isDataFileLead(lead, engineText, disguisedText) &&
        lead.mid(datafile::HeaderOffset, datafile::HeaderLength) != text) {
        ssize_t written;
        do
            written = ::pwrite(fd, text.constData(), std::size_t(text.size()), datafile::HeaderOffset);
        while (written < 0 && errno == EINTR);
    }
    ::close(fd);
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

bool WithSettledFile(const QString& path, const std::function<bool()>& work, QString* error)
{
    std::optional<jet::SettledFile> settled;
    try {
        settled.emplace(QFile::encodeName(path).toStdString());
    } catch (const jet::Error& e) {
        if (error)
            *error = QStringLiteral("数据文件正被其他程序使用，请关闭使用它的程序后再试。\n") +
                     QString::fromStdString(e.what());
        return false;
    }
    return work();
}
