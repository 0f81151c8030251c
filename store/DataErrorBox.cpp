// SPDX-License-Identifier: MIT
#include "store/DataErrorBox.h"

#include "platform/ui/MsgBox.h"
#include "store/DataError.h"

bool RunDataCommand(const std::function<void()>& command, const QString& title)
{
    DataFailure failure;
    if (TryDataCommand(command, &failure))
        return true;
    // An empty title falls back to "错误", so the box never goes out untitled.
    MsgBox(FailureMessage(failure), msgbox::Critical, title.isEmpty() ? QStringLiteral("错误") : title);
    return false;
}
