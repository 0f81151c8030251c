// SPDX-License-Identifier: MIT
// The inside of a Recordset, shared with Connection (which builds schema rowsets).
#pragma once

#include "platform/jet/Database.h"
#include "platform/jet/Jet.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jet {

struct Recordset::Impl
{
    // A row of a static cursor: its identity, never its contents (except pending edits).
    struct Row
    {
        std::int64_t rowId = 0;
        bool isNew = false;
        bool deleted = false;
        std::map<int, Value> changes; // column index -> value not yet sent
    };

    bool open = false;
    bool readOnly = true;
    bool batch = true;
    std::shared_ptr<detail::Database> db;
    detail::TableInfo table;
    std::vector<Row> rows;
    long pos = 0; // -1 = BOF, rows.size() = EOF

    // A rowset held in memory (the schema rowset) instead of a table.
    bool inMemory = false;
    std::vector<std::vector<Value>> memoryRows;

    // The small columns of the current row, read together once a field is asked for.
    std::int64_t cachedRowId = -1;
    std::vector<Value> cachedSmall;
    std::optional<detail::Stmt> smallStmt;
    std::map<int, detail::Stmt> largeStmts;

    void openMemory(const std::vector<std::string>& names, std::vector<std::vector<Value>> values);
    void close() noexcept;
};

} // namespace jet
