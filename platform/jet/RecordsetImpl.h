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

// The values of a row not yet sent, by column index. It holds no memory before the first one: a
// recordset of a search keeps an entry for each of its rows, which may be most rows of a table.
class PendingChanges
{
public:
    using Map = std::map<int, Value>;

    bool empty() const { return !map_ || map_->empty(); }
    std::size_t count(int column) const { return map_ ? map_->count(column) : 0; }
    // The value not yet sent for the column; nullptr when there is none.
    const Value* find(int column) const
    {
        if (!map_)
            return nullptr;
        const auto it = map_->find(column);
        return it == map_->end() ? nullptr : &it->second;
    }
    const Value& at(int column) const { return map_ ? map_->at(column) : none().at(column); }
    Value& operator[](int column)
    {
        if (!map_)
            map_ = std::make_unique<Map>();
        return (*map_)[column];
    }
    void clear() { map_.reset(); }
    Map::const_iterator begin() const { return map_ ? map_->cbegin() : none().cbegin(); }
    Map::const_iterator end() const { return map_ ? map_->cend() : none().cend(); }

private:
    static const Map& none()
    {
        static const Map empty;
        return empty;
    }
    std::unique_ptr<Map> map_;
};

struct Recordset::Impl
{
    // A row of a static cursor: its identity, never its contents (except pending edits).
    struct Row
    {
        std::int64_t rowId = 0;
        bool isNew = false;
        bool deleted = false;
        PendingChanges changes; // column index -> value not yet sent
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
