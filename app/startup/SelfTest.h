// SPDX-License-Identifier: MIT
#pragma once

// Starts the program in a fresh temporary folder with the splash timers fast, waits for the main
// window, checks the data file and quits. Returns the process exit code (0 = passed).
int RunSelfTest();
