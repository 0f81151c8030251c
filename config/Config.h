// SPDX-License-Identifier: MIT
// The user settings in Config.ini, section [Config]. The file is read and written only through
// the library object's ReadIni and WriteIni.
#pragma once

#include "lib/ScrivletLib.h"

#include <QString>

#include <optional>

namespace config {

inline constexpr const char* Section = "Config";
inline constexpr const char* DefaultPageSize = "30";
inline constexpr const char* DefaultFileSizeLimit = "10240000";
// Highest usable values: more rows per page than this make paging unusable, and attachment sizes
// are kept in a 32-bit column.
inline constexpr qint64 MaxPageSize = 10000;
inline constexpr qint64 MaxFileSizeLimit = 2147483647;

// What the start-up applies to the main window. A setting left empty keeps the window's initial
// state: the key held a text that is none of its known values, or a value that cannot be used.
struct ConfigSettings
{
    std::optional<QString> bgPic;   // only when the picture file exists
    std::optional<quint32> bgColor; // &HBBGGRR
    std::optional<bool> gridLines;
    std::optional<bool> typeTree; // the wanted state of the category tree
    std::optional<int> windowStyle;
    std::optional<bool> suspend;
    std::optional<bool> cut;
    QString pageSize;      // "MAX_RECORD", always a number
    QString fileSizeLimit; // "FileSize", always a number
};

// AppPath + "/Config.ini".
QString ConfigPath(const QString& appPath);

// Reads every key in its fixed order and writes the numeric defaults back when they were
// missing or unusable.
ConfigSettings LoadConfig(_Scrivlet& lib, const QString& configPath);

// Records one setting the moment it changes.
bool WriteConfig(_Scrivlet& lib, const QString& configPath, const QString& key, const QString& value);
bool WriteConfigBool(_Scrivlet& lib, const QString& configPath, const QString& key, bool value);

// "True" / "False", as booleans are written.
QString BoolText(bool value);

} // namespace config
