// SPDX-License-Identifier: MIT
// The library's exception types; defined here so their type information lives in the library.
#include "lib/ScrivletLib.h"

ScrivletTypeMismatch::ScrivletTypeMismatch(const QString& what) : std::runtime_error(what.toStdString()) {}

ScrivletTypeMismatch::~ScrivletTypeMismatch() = default;
