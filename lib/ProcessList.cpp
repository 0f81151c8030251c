// SPDX-License-Identifier: MIT
#include "lib/ProcessList.h"

#include <QFileInfo>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace scrivlet {

namespace {

// Only all-digit entries of the proc folder are process folders; the empty name is rejected here
// because the loop below would accept it.
bool allDigits(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

// The executable's base name; a replaced binary reads "name (deleted)", which still names it.
QString executableName(const QByteArray& link)
{
    const qsizetype slash = link.lastIndexOf('/');
    // A link text without a slash is taken whole.
    return QString::fromLocal8Bit(slash < 0 ? link : link.mid(slash + 1));
}

} // namespace

bool IsProcessRunning(const QString& word, const QString& procRoot)
{
    const QByteArray root = QFile::encodeName(procRoot);
    // closedir runs on every return path.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(root.constData()), closedir);
    if (!dir)
        return false;
    // Both sides are lowercased, so "scrivlet" matches an executable named "Scrivlet".
    const QString needle = word.toLower();
    char target[4096];
    while (const dirent* entry = readdir(dir.get())) {
        if (!allDigits(entry->d_name))
            continue;
        const QByteArray link = root + '/' + entry->d_name + "/exe";
        // readlink writes no terminating NUL, so the returned length bounds the name.
        const ssize_t length = readlink(link.constData(), target, sizeof target);
        if (length <= 0)
            continue;
        if (executableName(QByteArray(target, length)).toLower().contains(needle))
            return true;
    }
    return false;
}

QString ProcRoot()
{
    // Both variables must be non-empty; otherwise the real /proc is read.
    if (!qEnvironmentVariableIsEmpty("SCRIVORA_TEST") && !qEnvironmentVariableIsEmpty("SCRIVORA_PROC_ROOT"))
        return qEnvironmentVariable("SCRIVORA_PROC_ROOT");
    return QStringLiteral("/proc");
}

QString LibraryFolder()
{
    Dl_info info{};
    // dladdr on one of this file's own functions finds the loaded file that contains it.
    if (!dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) || !info.dli_fname)
        return QString();
    // canonicalPath resolves links and gives an empty string when the file no longer exists.
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

} // namespace scrivlet
