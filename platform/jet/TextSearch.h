// SPDX-License-Identifier: MIT
// How a WHERE clause uses the text index: which comparisons it serves, and the row sets a
// search made of them yields without a scan.
#pragma once

#include "platform/jet/SqlParser.h"

#include <optional>
#include <string>
#include <string_view>

namespace jet::detail {

struct TableInfo;
struct ColumnInfo;

// What the text index can do for one comparison of a WHERE clause.
struct IndexLeaf
{
    std::string fts;      // the index table of the column, quoted
    std::string match;    // its FTS5 query
    std::string narrow;   // the query's whole tokens alone, to try first (TextQuery::wholeTokensMatch)
    std::string absent;   // for a single common character: the query for the rows lacking it
    bool decides = false; // the index's rows are exactly the rows of the comparison
    const ColumnInfo* column = nullptr;
    bool like = false; // "Like '%key%'", else "= key"
    std::string key;
};

// Nothing when the comparison is not one the index serves (or the index is not in use).
std::optional<IndexLeaf> indexLeaf(const TableInfo& t, const Expr& e);

// True when the column is one the table's text index holds.
bool isTextColumn(const TableInfo& t, std::string_view column);
// True when a condition reads the indexed text columns.
bool mentionsText(const TableInfo& t, const Expr& e);

} // namespace jet::detail
