// SPDX-License-Identifier: MIT
// The about box of the main program: name, version, licence, the versions of Qt and SQLite in use
// and where the data lives.
#pragma once

#include <QString>

QString AboutText();
void ShowAbout();
