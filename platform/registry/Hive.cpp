// SPDX-License-Identifier: MIT
#include "platform/registry/Hive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace registry {
namespace {

// Escapes backslash and quote with a backslash, and newline and carriage return as \n and \r, so a
// value stays on one line; a"b becomes "a\"b".
QString quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out + u'"';
}

// Reads a quoted text starting at `pos` (on the opening quote); moves `pos` past the closing one.
bool unquote(const QString& line, qsizetype& pos, QString& text)
{
    // Fails unless `pos` is on an opening quote; `text` is only meaningful when this returns true.
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\' && pos + 1 < line.size()) {
            const QChar e = line[++pos];
            text += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
        } else {
            text += c;
        }
    }
    // Running off the end without a closing quote fails the whole value.
    return false;
}

bool parseValue(const QString& line, NamedValue& out)
{
    qsizetype pos = 0;
    // A leading @ is the default value, stored with an empty name; save writes any empty name back
    // as @.
    if (line.startsWith(u'@')) {
        out.name.clear();
        pos = 1;
    } else if (!unquote(line, pos, out.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    ++pos;
    // The digits after "dword:" are hexadecimal: dword:0000001f reads as 31, and empty or non-hex
    // digits fail the line.
    if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        out.value.type = TypeDword;
        out.value.dword = line.mid(pos + 6).toUInt(&ok, 16);
        return ok;
    }
    out.value.type = TypeString;
    // Any text after the closing quote is ignored.
    return unquote(line, pos, out.value.text);
}

} // namespace

Hive Hive::load(const QString& fileName)
{
    Hive hive;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return hive;
    Key* current = nullptr;
    // Splitting on '\n' and trimming accepts CRLF files. Lines before the first section, blank
    // lines and lines that do not parse are dropped. A section repeated under another letter case
    // adds its values to the first key.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &hive.ensure(line.mid(1, line.size() - 2));
        } else if (current) {
            NamedValue value;
            if (parseValue(line, value))
                current->values.append(value);
        }
    }
    return hive;
}

bool Hive::save(const QString& fileName) const
{
    // The folder is created first, so saving into a new profile location works.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QString text;
    for (const Key& key : keys_) {
        text += u'[' + key.path + QStringLiteral("]\n");
        for (const NamedValue& v : key.values) {
            text += v.name.isEmpty() ? QStringLiteral("@") : quote(v.name);
            text += u'=';
            text += v.value.type == TypeDword
                        ? QStringLiteral("dword:%1").arg(v.value.dword, 8, 16, QLatin1Char('0'))
                        : quote(v.value.text);
            text += u'\n';
        }
        text += u'\n';
    }
    // QSaveFile writes to a temporary file and commit replaces the target, so a failed write
    // leaves the old file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

Key* Hive::find(const QString& fullPath)
{
    for (Key& key : keys_) {
        // Paths match regardless of letter case, so ensure never makes two keys that differ only
        // in case.
        if (key.path.compare(fullPath, Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

Key& Hive::ensure(const QString& fullPath)
{
    if (Key* key = find(fullPath))
        return *key;
    // The returned reference points into keys_; a later append may move the keys, so a Key held
    // across another ensure must be looked up again.
    keys_.append(Key{fullPath, {}});
    return keys_.back();
}

} // namespace registry
