// SPDX-License-Identifier: MIT
#include "platform/jet/Layouts.h"

#include "platform/jet/Database.h"
#include "platform/jet/Text.h"

#include <memory>
#include <mutex>

namespace jet {
namespace {

// Made on first use, so that a layout set while other statics start up is kept.
struct Registry
{
    // Guards only the swap of the pointer: a reader copies the shared pointer under the lock and
    // walks the list after releasing it.
    std::mutex mutex;
    // Starts as an empty list, so layoutOf finds no layout until SetTableLayouts is called.
    std::shared_ptr<const std::vector<TableLayout>> layouts = std::make_shared<std::vector<TableLayout>>();
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::shared_ptr<const std::vector<TableLayout>> currentLayouts()
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.layouts;
}

} // namespace

void SetTableLayouts(std::vector<TableLayout> list)
{
    // The list is built before the lock is taken, so the lock is held only for the swap.
    auto fresh = std::make_shared<const std::vector<TableLayout>>(std::move(list));
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.layouts = std::move(fresh);
}

namespace detail {

TableLayout layoutOf(std::string_view table)
{
    // The first layout whose table name matches without regard to letter case wins; no match gives
    // a default-constructed layout.
    for (const TableLayout& l : *currentLayouts())
        if (equalsNoCase(l.table, table))
            return l;
    return {};
}

void applyTextColumns(TableInfo& t)
{
    t.textColumns.clear();
    // Named columns the table lacks, or that are not Text or Memo, are skipped; the rest keep the
    // layout's order.
    for (const std::string& name : layoutOf(t.name).textColumns) {
        const int i = t.find(name);
        if (i < 0)
            continue;
        const ColType type = t.columns[std::size_t(i)].type;
        if (type == ColType::Text || type == ColType::Memo)
            t.textColumns.push_back(std::size_t(i));
    }
}

} // namespace detail
} // namespace jet
