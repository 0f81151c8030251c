// SPDX-License-Identifier: MIT
#include "TempDir.h"

// QTemporaryDir replaces the trailing XXXXXX with random characters, so each test gets a folder of
// its own.
TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/scrivora-test-XXXXXX")) {}
