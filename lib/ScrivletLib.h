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

enum KeyRoots : quint32 {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
};

enum KeyTypes : qint32 {
    REG_SZ = 1,
    REG_DWORD = 4,
};

class _Scrivlet
{
public:
    virtual ~_Scrivlet() = default;

    virtual QByteArray STRING_TO_BYTES(QString& sString) = 0;
    virtual QString BYTES_TO_STRING(QByteArray& bBytes) = 0;
    virtual bool DirectoryExists(const QString& DirName) = 0;
    virtual bool FileExists(const QString& FileName) = 0;
};

extern "C" {
// Creates one library object; the caller owns it and deletes it through the interface.
Q_DECL_EXPORT _Scrivlet* CreateScrivlet();
}

// The ProgID under which the program creates the class.
inline constexpr const char* ScrivletProgId = "ScrivletLib.Scrivlet";
