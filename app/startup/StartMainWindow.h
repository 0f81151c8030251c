// SPDX-License-Identifier: MIT
#pragma once

class FrmMain;

// After the splash: the login when an access password is set, otherwise the main window.
void ContinueAfterSplash();

// Prepares and shows the main window; returns it (owned by itself: it deletes on close).
// Returns null when the data file cannot be opened (the user was told, and the program ends).
FrmMain* StartMainWindow();
