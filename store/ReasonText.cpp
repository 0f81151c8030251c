// SPDX-License-Identifier: MIT
#include "store/ReasonText.h"

namespace reasons {
namespace {

// One row of the lookup table used by Known.
struct Entry
{
    const char* english; // matched anywhere in the reason, letter case ignored
    // UTF-8 text, decoded with fromUtf8 when returned.
    const char* chinese;
};

// The first match wins: an engine reason often wraps a deeper one ("damaged or not of this
// engine: database disk image is malformed"), so the more telling words come first.
const Entry Reasons[] = {
    {"disk is full", "磁盘空间已满。"},
    {"disk full", "磁盘空间已满。"},
    {"No space left on device", "磁盘空间已满。"},
    {"Disk quota exceeded", "磁盘配额已用完。"},
    {"File too large", "文件超过了文件系统允许的大小。"},
    {"password", "数据库密码不正确，无法打开这个文件。"},
    {"malformed", "文件已损坏。"},
    {"truncated", "文件不完整，可能在复制时被截断。"},
    {"too short to be a data file", "文件太短，不是本程序的数据文件。"},
    {"file format version", "文件由较新版本的程序写入，本程序不能读取。"},
    {"Standard Jet DB", "文件缺少数据库文件头，不是本程序的数据文件。"},
    {"file is not a database", "这不是本程序的数据文件。"},
    {"not a data file of this engine", "这不是本程序的数据文件。"},
    {"damaged", "文件已损坏。"},
    {"readonly database", "文件是只读的，不能写入。"},
    {"Read-only file system", "磁盘是只读的，不能写入。"},
    {"Permission denied", "没有访问这个文件的权限。"},
    {"Operation not permitted", "没有访问这个文件的权限。"},
    {"database is locked", "文件正被其他程序使用，请稍后再试。"},
    {"database table is locked", "文件正被其他程序使用，请稍后再试。"},
    {"busy", "文件正被其他程序使用，请稍后再试。"},
    {"in use by another running copy", "数据文件夹正被本程序的另一个副本使用。"},
    {"still open elsewhere", "文件正被其他程序使用，请稍后再试。"},
    {"gave way to a writer", "文件正被其他程序使用，请稍后再试。"},
    {"does not exist", "文件不存在。"},
    {"No such file or directory", "文件不存在。"},
    {"Is a directory", "这是一个文件夹，不是文件。"},
    {"refers to a directory", "这是一个文件夹，不是文件。"},
    {"disk I/O error", "读写磁盘时出错。"},
    {"Input/output error", "读写磁盘时出错。"},
    {"too small to accept", "内容超过了字段允许的长度。"},
    {"unable to open database file", "无法打开数据文件。"},
};

// Tests for any character from U+3000 to U+9FFF, the range holding CJK punctuation and the common
// ideographs.
bool hasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

} // namespace

// Walks the table in order and returns the first entry whose English text occurs anywhere in
// `raw`, ignoring case. For example "Disk Full" misses "disk is full" and matches "disk full". No
// match gives an empty text.
QString Known(const QString& raw)
{
    for (const auto& reason : Reasons)
        if (raw.contains(QLatin1String(reason.english), Qt::CaseInsensitive))
            return QString::fromUtf8(reason.chinese);
    return {};
}

QString ForUser(const QString& raw)
{
    const QString text = raw.trimmed();
    if (hasChinese(text)) {
        // Splits at the last full-width colon only. An ASCII ':' does not count.
        const qsizetype cut = text.lastIndexOf(u'：');
        const QString tail = cut < 0 ? QString() : text.mid(cut + 1).trimmed();
        // With no colon, or a tail that is already in Chinese, the text is returned untouched.
        if (tail.isEmpty() || hasChinese(tail))
            return text;
        // The tail holds no Chinese, so the recursion takes the English branch and stops after one
        // level. An unknown English tail gets the general sentence.
        return text.left(cut + 1) + ForUser(tail);
    }
    const QString known = Known(text);
    if (!known.isEmpty())
        return known;
    // An empty reason gets its own short sentence. Any other unknown reason gets the general one,
    // which points to the log.
    return text.isEmpty() ? QStringLiteral("原因不明。")
                          : QStringLiteral("发生了意外的错误（详细原因已记入日志）。");
}

} // namespace reasons
