// SPDX-License-Identifier: MIT
#include "platform/profile/Profile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <optional>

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

} // namespace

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

    QSaveFile out(fileName);
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(join(text));
    return out.commit();
}

} // namespace profile
