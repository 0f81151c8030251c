// SPDX-License-Identifier: MIT
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {
namespace {

const QByteArray Bom("\xEF\xBB\xBF");

// The file split into lines, each without its line end; every line is kept byte for byte.
struct IniText
{
    bool bom = false;
    bool crlf = false;
    bool endsWithNewline = true;
    QList<QByteArray> lines;
};

IniText split(QByteArray data)
{
    IniText text;
    if (data.startsWith(Bom)) {
        text.bom = true;
        data.remove(0, Bom.size());
    }
    text.crlf = data.contains("\r\n");
    if (data.isEmpty())
        return text;
    text.endsWithNewline = data.endsWith('\n');
    if (text.endsWithNewline)
        data.chop(1);
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        text.lines.append(line);
    }
    return text;
}

QByteArray join(const IniText& text)
{
    const QByteArray eol = text.crlf ? "\r\n" : "\n";
    QByteArray out = text.bom ? Bom : QByteArray();
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        out += text.lines[i];
        if (i + 1 < text.lines.size() || text.endsWithNewline)
            out += eol;
    }
    return out;
}

// The name of a section header line, or nothing for any other line.
std::optional<QString> sectionName(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        close = trimmed.size();
    return QString::fromUtf8(trimmed.mid(1, close - 1)).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isKeyLine(const QByteArray& line, const QString& key)
{
    const qsizetype eq = line.indexOf('=');
    return eq >= 0 && sameName(QString::fromUtf8(line.left(eq)).trimmed(), key.trimmed());
}

struct Position
{
    qsizetype section = -1;   // index of the header line
    qsizetype key = -1;       // index of the key line
    qsizetype lastEntry = -1; // last non-blank line of the section
};

// Only the first section of a name counts, as with the platform's own implementation.
Position locate(const IniText& text, const QString& section, const QString& key)
{
    Position pos;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const auto name = sectionName(text.lines[i]);
        if (pos.section < 0) {
            if (name && sameName(*name, section.trimmed()))
                pos.section = pos.lastEntry = i;
            continue;
        }
        if (name)
            break;
        if (!text.lines[i].trimmed().isEmpty())
            pos.lastEntry = i;
        if (pos.key < 0 && isKeyLine(text.lines[i], key))
            pos.key = i;
    }
    return pos;
}

QString valueOf(const QByteArray& line)
{
    QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
    // A value wrapped in matching quotes is read without them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return QString::fromUtf8(value);
}

QString cutToBuffer(const QString& value, int bufferSize)
{
    if (bufferSize <= 0)
        return QString();
    QByteArray bytes = value.toUtf8();
    const qsizetype room = bufferSize - 1;
    if (bytes.size() <= room)
        return value;
    qsizetype end = room;
    // Back off over continuation bytes so that no character is split.
    while (end > 0 && (quint8(bytes[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.left(end));
}

std::optional<QByteArray> readAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Keeps a value on its one line; a line break would otherwise start a new key or section.
QByteArray singleLine(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

// Temporary files are named after the process that writes them, so that one left by a killed
// process can be told from one still being written.
const char TempPrefix[] = ".ini-";
const char TempSuffix[] = ".tmp";

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Writes the new content beside the file, flushes it to the disk and renames it over the file,
// so that the file holds either its old or its new content, whole, whatever happens on the way.
// Every write, the flush and the close are checked: a full disk must not pass for success.
bool replaceBeside(const QString& fileName, const QByteArray& data, mode_t mode)
{
    const QFileInfo info(fileName);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temp = folder + '/' + TempPrefix + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(QRandomGenerator::global()->generate64(), 16) + TempSuffix;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // The new content is in place; a failed folder flush only means it might not survive a
    // power cut, which is not worth reporting the write as failed.
    syncFolder(folder);
    return true;
}

// For a writable file in a folder where no new file can be made: the room for the new content
// is reserved first, so that writing over the old bytes can not run out of space half-way.
bool replaceInPlace(const QString& fileName, const QByteArray& data)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && data.size() > st.st_size)
        ok = ::posix_fallocate(fd, 0, off_t(data.size())) == 0;
    ok = ok && ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, data) &&
         ::ftruncate(fd, off_t(data.size())) == 0 && ::fsync(fd) == 0;
    if (!ok && data.size() > st.st_size)
        ::ftruncate(fd, st.st_size); // give back what the reservation added
    return ::close(fd) == 0 && ok;
}

bool replaceContent(const QString& name, const QByteArray& data)
{
    // A link keeps pointing at the file it names; the file it points at gets the new content.
    const QFileInfo link(name);
    const QString fileName = link.isSymLink() ? link.symLinkTarget() : name;
    const QFileInfo info(fileName);
    // A new file is its owner's only (the program's settings say what the collection holds and
    // where); an existing one keeps the mode it has.
    mode_t mode = 0600;
    struct stat st
    {
    };
    const bool exists = ::stat(QFile::encodeName(fileName).constData(), &st) == 0;
    if (exists)
        mode = st.st_mode & 07777;
    if (replaceBeside(fileName, data, mode))
        return true;
    // Only a folder that refuses new files falls back to writing in place.
    const bool folderWritable = ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
    return exists && !folderWritable && replaceInPlace(fileName, data);
}

} // namespace

void RemoveAbandonedTempFiles(const QString& folder)
{
    const QString prefix = QLatin1String(TempPrefix);
    const QStringList names =
        QDir(folder).entryList({prefix + QStringLiteral("*") + QLatin1String(TempSuffix)},
                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool numeric = false;
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&numeric);
        if (numeric && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName, int bufferSize)
{
    QString result = defaultValue;
    if (const auto data = readAll(fileName)) {
        const IniText text = split(*data);
        const Position pos = locate(text, section, key);
        if (pos.key >= 0)
            result = valueOf(text.lines[pos.key]);
    }
    return cutToBuffer(result, bufferSize);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName)
{
    if (fileName.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    const QFileInfo info(fileName);
    IniText text;
    if (info.exists()) {
        // A file without any write permission is read-only for every user, as the read-only
        // attribute is on the platform the program was designed for.
        // WriteUser is left out: it asks whether this user may write, which root always may.
        const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (!info.isFile() || !info.isWritable() || !(QFile::permissions(fileName) & writeBits))
            return false;
        const auto data = readAll(fileName);
        if (!data)
            return false;
        text = split(*data);
    }

    const Position pos = locate(text, section, key);
    if (pos.key >= 0) {
        // Keep the key as it is spelled in the file; only the value changes.
        const QByteArray& line = text.lines[pos.key];
        text.lines[pos.key] = line.left(line.indexOf('=')).trimmed() + '=' + singleLine(value);
    } else {
        const QByteArray entry = key.trimmed().toUtf8() + '=' + singleLine(value);
        if (pos.section < 0) {
            text.lines.append('[' + section.trimmed().toUtf8() + ']');
            text.lines.append(entry);
            text.endsWithNewline = true;
        } else {
            text.lines.insert(pos.lastEntry + 1, entry);
            if (pos.lastEntry + 1 == text.lines.size() - 1)
                text.endsWithNewline = true;
        }
    }

    return replaceContent(fileName, join(text));
}

} // namespace profile
