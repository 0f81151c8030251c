// SPDX-License-Identifier: MIT
#include "store/Logging.h"

// With QtInfoMsg as the default threshold, debug messages, such as every engine statement, stay
// off until logging rules enable them.
Q_LOGGING_CATEGORY(lcEngine, "scrivora.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "scrivora.store", QtInfoMsg)
