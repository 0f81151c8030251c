// SPDX-License-Identifier: MIT
// The balloon tooltips of the main window and the floating window, all in one look: the window's
// caption as title, the information icon, white text on blue.
#pragma once

#include <QString>

class FrmMain;
class QWidget;

void SetMainToolTip(QWidget* control, const QString& text);
// Gives every control of the main window that has a tooltip its balloon; run once at start.
void InstallToolTips(FrmMain* main);
