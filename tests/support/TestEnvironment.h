// SPDX-License-Identifier: MIT
#pragma once

class QTemporaryDir;

// Marks the run as a test run (seams that would wait for a person fail loudly instead; programs
// started by tests inherit it) and sends the per-user files the program writes (registry hive,
// browser manifests, settings) to `userFolder`. Caches stay where they were so fonts are not
// indexed again.
void IsolateUserFiles(const QTemporaryDir& userFolder);
