// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The outcome of the checks made before any window opens.
enum class StartCheck { Go, AlreadyRunning, Renamed, NoDataFile, NoLibrary };

// True when the executable's file name, without extension, is "Scrivlet" in any letter case.
bool ExecutableNameAccepted(const QString& executablePath);

// Makes the data file when it is missing and checks that the engine opens it.
bool EnsureDataFile();

// What the start says when the data file can not be opened or made: that it is read-only (and
// where), that it is damaged (and where the backups are), or the plain connection failure.
QString StartFailureText();

// Runs the checks of the program start and, when they pass, opens the splash window.
// Messages for refusals are shown here.
StartCheck StartProgram();
