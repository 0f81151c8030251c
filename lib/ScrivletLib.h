// SPDX-License-Identifier: MIT
// The public interface of libScrivletLib.so, shared by the program, the browser bridge and tests.
//
// `_Scrivlet` is the class's binary interface: its virtual members stand in their fixed order
// (after the virtual destructor) so that every client binds to the same layout.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <QtGui/qwindowdefs.h>

#include <stdexcept>

enum KeyRoots : quint32 {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
};

enum KeyTypes : qint32 {
    REG_SZ = 1,
    REG_DWORD = 4,
};

// Raised where a member converts text to a number and the text is not one (a "type mismatch").
class Q_DECL_EXPORT ScrivletTypeMismatch : public std::runtime_error
{
public:
    explicit ScrivletTypeMismatch(const QString& what);
    ~ScrivletTypeMismatch() override;
};

namespace scrivlet_defaults {
// By-reference parameters with defaults need an lvalue; each call gets a fresh one holding the
// documented default, so a value written back by an earlier call never leaks into the next.
inline qint16& filterIndex()
{
    static thread_local qint16 value;
    value = 0;
    return value;
}
inline quint32& backColor()
{
    static thread_local quint32 value;
    value = 0xEFFBFF;
    return value;
}
inline quint32& foreColor()
{
    static thread_local quint32 value;
    value = 0;
    return value;
}
} // namespace scrivlet_defaults

class _Scrivlet
{
public:
    virtual ~_Scrivlet() = default;

    virtual bool WriteIni(const QString& CaptionName, const QString& StrKeyName, const QString& StrValue,
                          const QString& IniFileName) = 0;
    virtual QString ReadIni(const QString& CaptionName, const QString& StrKeyName,
                            const QString& IniFileName) = 0;
    virtual QByteArray STRING_TO_BYTES(QString& sString) = 0;
    virtual QString BYTES_TO_STRING(QByteArray& bBytes) = 0;
    virtual QString RanID() = 0;
    virtual QString ChkStr(const QString& Str) = 0;
    virtual QString ChkContent(const QString& Str) = 0;
    virtual bool DirectoryExists(const QString& DirName) = 0;
    virtual bool FileExists(const QString& FileName) = 0;
    virtual bool CompactDB(const QString& DBFileName, const QString& DBPassWord) = 0;
    virtual QString GetExtType(const QString& KeyName) = 0;
    virtual qint32 CreateKey(KeyRoots KeyRoot, const QString& KeyName, const QString& StrKey) = 0;
    virtual qint32 SetKeyValue(KeyRoots KeyRoot, const QString& KeyName, const QString& ValueName,
                               const QVariant& Value, KeyTypes KeyType) = 0;
    virtual QString GetTmpPath() = 0;
    virtual QString GetFileName(const QString& Str) = 0;
    virtual QString GetFilePath(const QString& Str) = 0;
    virtual QString GetFileExt(const QString& Str) = 0;
    virtual void AddContent(const QVariant& Str) = 0;
    virtual QVariant GetContent() = 0;
    virtual void SetToolTip(WId hWnd, const QString& Str, qint16 IconType = 0,
                            const QString& Title = QString(),
                            quint32& BackColor = scrivlet_defaults::backColor(),
                            quint32& ForeColor = scrivlet_defaults::foreColor()) = 0;
    virtual QString GetIDToStr(const QString& Class, qint16 Id) = 0;
    virtual void GetPathName(const QString& Path, QString& FolderPath, QString& FilePath) = 0;
    virtual QString MD5(const QString& sMessage) = 0;
    virtual void setFormat(qint32 Format) = 0;
    virtual QString ShowOpen(WId hWnd, qint32 Flags = 0,
                             const QString& Filter = QStringLiteral("所有文件|*.*"),
                             qint16& FilterIndex = scrivlet_defaults::filterIndex(),
                             const QString& DialogTitle = QStringLiteral("打开"),
                             const QString& DefaultExt = QString(), const QString& InitDir = QString()) = 0;
    virtual QString ShowSave(WId hWnd, const QString& FileName = QString(), qint32 Flags = 0,
                             const QString& Filter = QStringLiteral("所有文件|*.*"),
                             qint16& FilterIndex = scrivlet_defaults::filterIndex(),
                             const QString& DialogTitle = QStringLiteral("另存为"),
                             const QString& DefaultExt = QString(), const QString& InitDir = QString()) = 0;
    virtual bool ShowColor(WId hWnd, quint32& Color) = 0;
};

// The clock a client hands to the library: milliseconds since the epoch.
using ScrivletClock = qint64 (*)();

extern "C" {
// Creates one library object; the caller owns it and deletes it through the interface.
Q_DECL_EXPORT _Scrivlet* CreateScrivlet();
// Makes the library read "now" (new IDs) from the client's clock; null restores the system clock.
Q_DECL_EXPORT void ScrivletSetClock(ScrivletClock now);
}

// The ProgID under which the program creates the class.
inline constexpr const char* ScrivletProgId = "ScrivletLib.Scrivlet";

// The 12 characters that open a hand-over on the clipboard; the payload follows them.
inline constexpr const char16_t HandOverMarker[] = u"|$Scrivlet$|";
inline constexpr qsizetype HandOverMarkerLength = 12;

inline QString HandOverMarkerText()
{
    return QString::fromUtf16(HandOverMarker, HandOverMarkerLength);
}

// True when `text` is a hand-over: it starts with the marker, letter case included.
inline bool IsHandOver(const QString& text)
{
    return text.startsWith(HandOverMarkerText(), Qt::CaseSensitive);
}
