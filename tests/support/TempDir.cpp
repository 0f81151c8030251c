// SPDX-License-Identifier: MIT
#include "TempDir.h"

TempDir::TempDir() : dir_(QDir::tempPath() + "/scrivora-test-XXXXXX") {}
