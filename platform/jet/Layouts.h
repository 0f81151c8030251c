// SPDX-License-Identifier: MIT
// The table layouts the program told the engine (SetTableLayouts): which secondary indexes a new
// table gets and which of its columns the text index holds.
#pragma once

#include "platform/jet/Jet.h"

#include <string_view>

namespace jet::detail {

struct TableInfo;

// The layout of a table (letter case ignored); an empty one when none was set.
TableLayout layoutOf(std::string_view table);

// Sets t.textColumns from its layout: the named columns the table has as Text or Memo.
void applyTextColumns(TableInfo& t);

} // namespace jet::detail
