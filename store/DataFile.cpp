// SPDX-License-Identifier: MIT
#include "store/DataFile.h"

#include "lib/ScrivletLib.h"
#include "platform/jet/Jet.h"
#include "platform/jet/Publish.h"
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

namespace {

const QByteArray& headerText(bool disguise)
{
    static const QByteArray engineText = datafile::EngineHeader().toUtf8();
    static const QByteArray disguisedText = datafile::DisguisedHeader().toUtf8();
    return disguise ? disguisedText : engineText;
}

void writeHeaderText(int fd, bool disguise)
{
    const QByteArray& text = headerText(disguise);
    ssize_t written;
    do
        written = ::pwrite(fd, text.constData(), std::size_t(text.size()), datafile::HeaderOffset);
    while (written < 0 && errno == EINTR);
}

// Switches the header of an open file; answers whether the file is a data file at all. Only a
// data file gets a header: an empty, foreign or damaged file is left exactly as it is, so that a
// failed start never makes a file worse than it found it.
bool switchHeader(int fd, bool disguise)
{
    QByteArray lead(datafile::HeaderOffset + datafile::HeaderLength + 1, '\0');
    const ssize_t got = ::pread(fd, lead.data(), std::size_t(lead.size()), 0);
    lead.truncate(got > 0 ? qsizetype(got) : 0);
    if (!isDataFileLead(lead, headerText(false), headerText(true)))
        return false;
    if (lead.mid(datafile::HeaderOffset, datafile::HeaderLength) != headerText(disguise))
        writeHeaderText(fd, disguise);
    return true;
}

int openForHeader(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
}

} // namespace

void SetFileHeader(const QString& path, bool disguise)
{
    // Every data operation restores the header and disguises it again: plain calls, no more
    // than one read and one write, and no write at all when the header is as wanted already.
    const int fd = openForHeader(path);
    if (fd < 0)
        return;
    switchHeader(fd, disguise);
    ::close(fd);
}

EngineHeaderSpan::EngineHeaderSpan(const QString& path)
    : path_(path), publishings_(jet::publishings()), fd_(openForHeader(path))
{
    dataFile_ = fd_ >= 0 && switchHeader(fd_, false);
}

EngineHeaderSpan::~EngineHeaderSpan()
{
    // The descriptor still names the data file unless a file was published since it was opened
    // (a restore or compaction moves another file to the path, and may keep this one as a
    // backup, which must not be touched). Its lead was checked when the span began and nothing
    // but this header's switches writes those bytes, so the disguise needs no second read.
    const bool sameFile = fd_ >= 0 && dataFile_ && publishings_ == jet::publishings();
    if (sameFile)
        writeHeaderText(fd_, true);
    if (fd_ >= 0)
        ::close(fd_);
    if (!sameFile)
        SetFileHeader(path_, true);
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
