// SPDX-License-Identifier: MIT
// Notices in the main window's status bar, each a label of its own named by `name`. The bar shows
// while any notice is shown and hides with the last one.
#pragma once

#include <QString>

class QMainWindow;

// Shows or replaces the notice `name`; with `forMs` > 0 it goes away by itself after that long.
void ShowStatusNotice(QMainWindow* window, const QString& name, const QString& text, int forMs = 0);
void HideStatusNotice(QMainWindow* window, const QString& name);
