// SPDX-License-Identifier: MIT
// Logging categories of the data side: "scrivora.engine" (every statement sent to the engine, debug
// level) and "scrivora.store" (failed and taken-back operations, with the engine's reason).
// Enable with QT_LOGGING_RULES="scrivora.*.debug=true".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
