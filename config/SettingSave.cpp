// SPDX-License-Identifier: MIT
#include "config/SettingSave.h"

#include "config/Config.h"
#include "platform/ui/MsgBox.h"

#include <QLoggingCategory>
#include <QStringList>

// Log category for configuration writes; SaveSettings logs each key it could not write under it.
Q_LOGGING_CATEGORY(lcConfig, "scrivora.config")

namespace config {
namespace {

// The name of a setting as the menus and the options dialog call it.
QString settingName(const QString& key)
{
    // Two keys may share one display name (AdTop and AdLeft both map to the same entry), so
    // NotSavedMessage has to drop duplicate names.
    static const struct
    {
        const char* key;
        const char* name;
    } names[] = {
        {"BgPic", "列表背景图"},      {"BgColor", "列表背景色"},    {"GridLines", "网格线"},
        {"TypeTree", "类别目录"},     {"SuSpend", "悬浮窗"},        {"Cut", "监视剪切板"},
        {"MAX_RECORD", "每页文章数"}, {"FileSize", "附件大小限制"}, {"WindowStyle", "窗口状态"},
        {"AdTop", "悬浮窗位置"},      {"AdLeft", "悬浮窗位置"},
    };
    // Matching ignores case, so "bgpic" finds the BgPic entry; a key not in the table falls
    // through and is shown as the key itself.
    for (const auto& entry : names)
        if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.name);
    return key;
}

} // namespace

QString NotSavedMessage(const QStringList& keys, const QString& configPath)
{
    QStringList names;
    // Names are quoted before the duplicate check, so a failure of both AdTop and AdLeft yields a
    // single quoted entry in the list.
    for (const QString& key : keys)
        if (const QString name = QStringLiteral("“") + settingName(key) + QStringLiteral("”");
            !names.contains(name))
            names << name;
    // %1 takes the deduplicated quoted names joined by the separator, %2 the configuration file
    // path.
    return QStringLiteral("设置%1未能保存到配置文件（磁盘可能已满，或文件不能写入）：\n%2\n\n"
                          "新设置在本次运行中有效，下次启动时将恢复为原来的值。")
        .arg(names.join(QStringLiteral("、")), configPath);
}

bool SaveSettings(_Scrivlet& lib, const QString& configPath, std::initializer_list<Setting> settings,
                  const QString& title)
{
    QStringList failed;
    // Every setting is attempted even after one fails, so one unwritable key does not keep the
    // rest from being saved; the failed keys are gathered for one message.
    for (const Setting& setting : settings) {
        const QString key = QLatin1String(setting.key);
        if (!WriteConfig(lib, configPath, key, setting.value)) {
            qCWarning(lcConfig) << "could not write" << key << "to" << configPath;
            failed << key;
        }
    }
    if (failed.isEmpty())
        return true;
    // At most one message box per call, and only when at least one write failed.
    MsgBox(NotSavedMessage(failed, configPath), msgbox::Exclamation, title);
    return false;
}

} // namespace config
