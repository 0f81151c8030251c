// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

// Puts Qt's own texts (the file dialogs, the edit boxes' context menus, the standard buttons) in
// Simplified Chinese, as the rest of the program. Without Qt's translation files they stay in
// English; answers whether they were found.
bool ApplyQtChinese(QCoreApplication& app);
