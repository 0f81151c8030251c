// SPDX-License-Identifier: MIT
// Registry keys and values, kept in a per-user hive file. Key paths use "\" between names and
// match regardless of letter case. Results are the platform's error codes (0 = success).
//
// The hive is $SCRIVORA_REGISTRY when set (tests point it at a temporary file), otherwise
// <user config folder>/Scrivora/registry.ini.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace registry {

inline constexpr quint32 ClassesRoot = 0x80000000u;
inline constexpr quint32 CurrentUser = 0x80000001u;
inline constexpr quint32 LocalMachine = 0x80000002u;

inline constexpr qint32 Success = 0;
inline constexpr qint32 FileNotFound = 2;
inline constexpr qint32 AccessDenied = 5;
inline constexpr qint32 InvalidHandle = 6;

inline constexpr quint32 TypeString = 1; // REG_SZ
inline constexpr quint32 TypeDword = 4;  // REG_DWORD

struct Value
{
    quint32 type = TypeString;
    QString text;      // REG_SZ
    quint32 dword = 0; // REG_DWORD
};

QString hivePath();

// Creates the key and any missing parents, or opens it when it exists.
qint32 createKey(quint32 root, const QString& path);
// Success when the key exists, FileNotFound otherwise.
qint32 openKey(quint32 root, const QString& path);
// Writes a value of an existing key; an empty name is the key's default value.
qint32 setString(quint32 root, const QString& path, const QString& name, const QString& text);
qint32 setDword(quint32 root, const QString& path, const QString& name, quint32 value);
// Reads a value; nothing when the key or value is missing. File-type classes under
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes come from the system MIME database.
std::optional<Value> queryValue(quint32 root, const QString& path, const QString& name);

} // namespace registry
