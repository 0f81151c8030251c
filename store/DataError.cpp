// SPDX-License-Identifier: MIT
#include "store/DataError.h"

#include "platform/jet/Jet.h"
#include "platform/ui/MsgBox.h"
#include "store/Logging.h"

bool RunDataCommand(const std::function<void()>& command, const QString& title)
{
    try {
        command();
        return true;
    } catch (const jet::Error& e) {
        qCWarning(lcStore) << "command refused by the engine:" << e.what();
        MsgBox(QStringLiteral("数据库操作失败：") + QString::fromStdString(e.what()), msgbox::Critical,
               title.isEmpty() ? QStringLiteral("错误") : title);
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "command failed:" << e.what();
        MsgBox(QStringLiteral("操作失败：") + QString::fromStdString(e.what()), msgbox::Critical,
               title.isEmpty() ? QStringLiteral("错误") : title);
    }
    return false;
}
