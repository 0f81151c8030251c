// SPDX-License-Identifier: MIT
#include "config/Config.h"

namespace config {
namespace {

// Upper-cased "TRUE" or "FALSE"; an empty text gives `emptyMeans`; any other word gives nothing,
// so the setting keeps its initial state.
std::optional<bool> readBool(const QString& text, std::optional<bool> emptyMeans)
{
    // Matching ignores case: "true", "True" and "TRUE" all give true.
    const QString upper = text.toUpper();
    if (upper.isEmpty())
        return emptyMeans;
    if (upper == QLatin1String("TRUE"))
        return true;
    if (upper == QLatin1String("FALSE"))
        return false;
    return std::nullopt;
}

// A whole number from 1 to max in decimal digits; anything else would break paging or the size check.
bool isCount(const QString& text, qint64 max)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 30 " is accepted. Zero, negative numbers, values over
    // max and non-numbers are refused.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 && value <= max;
}

std::optional<quint32> readColor(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Colours are stored as signed or unsigned 32-bit decimal numbers.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(value);
}

std::optional<int> readInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString ConfigPath(const QString& appPath)
{
    return appPath + QStringLiteral("/Config.ini");
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

ConfigSettings LoadConfig(_Scrivlet& lib, const QString& configPath)
{
    const QString section = QLatin1String(Section);
    auto read = [&](const char* key) { return lib.ReadIni(section, QLatin1String(key), configPath); };
    ConfigSettings s;

    const QString bgPic = read("BgPic");
    // An empty path, or a path to a file that does not exist, leaves bgPic unset.
    if (!bgPic.isEmpty() && lib.FileExists(bgPic))
        s.bgPic = bgPic;

    const QString bgColor = read("BgColor");
    if (!bgColor.isEmpty())
        s.bgColor = readColor(bgColor);

    // An empty GridLines or TypeTree means true. An empty Suspend or Cut, below, means false.
    s.gridLines = readBool(read("GridLines"), true);
    s.typeTree = readBool(read("TypeTree"), true);

    const QString windowStyle = read("WindowStyle");
    // An empty WindowStyle means 2. A value that is not a number leaves the setting unset.
    s.windowStyle = windowStyle.isEmpty() ? std::optional<int>(2) : readInt(windowStyle);

    s.suspend = readBool(read("Suspend"), false);
    s.cut = readBool(read("Cut"), false);

    s.pageSize = read("MAX_RECORD");
    // An unusable page size is replaced by "30" and written back, so the next start reads a valid
    // value. The write's result is not checked.
    if (!isCount(s.pageSize, MaxPageSize)) {
        s.pageSize = QLatin1String(DefaultPageSize);
        WriteConfig(lib, configPath, QStringLiteral("MAX_RECORD"), s.pageSize);
    }
    s.fileSizeLimit = read("FileSize");
    if (!isCount(s.fileSizeLimit, MaxFileSizeLimit)) {
        s.fileSizeLimit = QLatin1String(DefaultFileSizeLimit);
        WriteConfig(lib, configPath, QStringLiteral("FileSize"), s.fileSizeLimit);
    }
    return s;
}

bool WriteConfig(_Scrivlet& lib, const QString& configPath, const QString& key, const QString& value)
{
    // Every setting is written to the same [Config] section.
    return lib.WriteIni(QLatin1String(Section), key, value, configPath);
}

bool WriteConfigBool(_Scrivlet& lib, const QString& configPath, const QString& key, bool value)
{
    return WriteConfig(lib, configPath, key, BoolText(value));
}

} // namespace config
