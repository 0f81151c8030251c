// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

// Why a command that reaches the data file failed: refused by the engine, or failed otherwise,
// with the reason in the words it was given.
struct DataFailure
{
    bool byEngine = false;
    QString reason;
};

// Runs one command that reaches the data file. A failure is logged with its reason, described in
// `failure` when one is given, and false is returned; the data file keeps what was committed before.
bool TryDataCommand(const std::function<void()>& command, DataFailure* failure = nullptr);

// The message for a failure: "数据库操作失败：" or "操作失败：" followed by the reason in Chinese
// (the reason as it was given stays in the log).
QString FailureMessage(const DataFailure& failure);
