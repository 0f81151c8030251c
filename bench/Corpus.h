// SPDX-License-Identifier: MIT
// A deterministic article store for the benchmarks, written through the engine and kept
// under /tmp between runs.
#pragma once

#include <string>

namespace bench {

// Path of a data file with `articles` articles of about 8 KB each over 40 categories;
// generated on first use (fixed seed), reused afterwards.
std::string corpusFile(int articles);
std::string corpusConnection(int articles);

} // namespace bench
