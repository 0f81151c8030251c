// SPDX-License-Identifier: MIT
// INI access through the private-profile functions.
#include "lib/Scrivlet.h"

#include "platform/profile/Profile.h"

namespace {

// Callers sometimes double their backslashes; the file name is used with single ones.
QString collapseBackslashes(QString fileName)
{
    return fileName.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

// The buffer the value is read into, terminating NUL included.
constexpr int ReadBufferSize = 256;

} // namespace

bool Scrivlet::WriteIni(const QString& CaptionName, const QString& StrKeyName, const QString& StrValue,
                        const QString& IniFileName)
{
    // A write that did not reach the disk (read-only file, missing folder, full disk) answers
    // false; the file then keeps its old content.
    try {
        return profile::WritePrivateProfileString(CaptionName, StrKeyName, StrValue,
                                                  collapseBackslashes(IniFileName));
    } catch (...) {
        return false;
    }
}

QString Scrivlet::ReadIni(const QString& CaptionName, const QString& StrKeyName, const QString& IniFileName)
{
    try {
        QString value = profile::GetPrivateProfileString(CaptionName, StrKeyName, QString(),
                                                         collapseBackslashes(IniFileName), ReadBufferSize);
        const qsizetype nul = value.indexOf(QChar(u'\0'));
        if (nul >= 0)
            value.truncate(nul);
        return value;
    } catch (...) {
        return QString();
    }
}
