// SPDX-License-Identifier: MIT
#include "store/DataError.h"

#include "platform/jet/Jet.h"
#include "store/Logging.h"
#include "store/ReasonText.h"

// The jet::Error handler comes first, so an engine error lands there with byEngine true. Any other
// std::exception gets false, and other thrown types are not caught here.
bool TryDataCommand(const std::function<void()>& command, DataFailure* failure)
{
    DataFailure caught;
    try {
        command();
        return true;
    } catch (const jet::Error& e) {
        qCWarning(lcStore) << "command refused by the engine:" << e.what();
        caught = {true, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "command failed:" << e.what();
        caught = {false, QString::fromStdString(e.what())};
    }
    // The failure pointer may be null when the caller needs only the result.
    if (failure)
        *failure = caught;
    return false;
}

QString FailureMessage(const DataFailure& failure)
{
    return (failure.byEngine ? QStringLiteral("数据库操作失败：") : QStringLiteral("操作失败：")) +
           reasons::ForUser(failure.reason);
}
