// SPDX-License-Identifier: MIT
#pragma once

// Starts the program with the splash timers fast, waits for the main window, checks the data file
// and quits. The data folder is a fresh temporary folder when the program folder is writable, else
// the user's data folder. Returns the process exit code (0 = passed).
int RunSelfTest();
