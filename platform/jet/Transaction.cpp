// SPDX-License-Identifier: MIT
// Transactions that span recordsets: the connections of one unit of work are shared per
// connection string, so their writes commit together or not at all.
#include "platform/jet/Database.h"

#include <mutex>
#include <utility>

namespace jet {
namespace {

struct Scope
{
    bool active = false;
    bool reading = false;
    std::vector<std::pair<std::string, std::shared_ptr<detail::Database>>> connections;
};

thread_local Scope scope;

std::mutex hookMutex;
StatementHook& hook()
{
    static StatementHook instance;
    return instance;
}

void rollbackAll() noexcept
{
    for (auto& entry : scope.connections)
        entry.second->rollback();
    scope.connections.clear();
    scope.active = false;
}

} // namespace

namespace detail {

std::shared_ptr<Database> openDatabase(const std::string& connectionString)
{
    if (!scope.active) {
        auto db = acquireDatabase(connectionString);
        db->checkCatalog();
        return db;
    }
    for (const auto& entry : scope.connections)
        if (entry.first == connectionString)
            return entry.second;
    auto db = acquireDatabase(connectionString);
    db->begin(scope.reading);
    try {
        db->checkCatalog();
    } catch (...) {
        db->rollback();
        throw;
    }
    scope.connections.emplace_back(connectionString, db);
    return db;
}

void traceStatement(const std::string& statement)
{
    StatementHook copy;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        copy = hook();
    }
    if (copy)
        copy(statement);
}

} // namespace detail

Transaction::Transaction(Intent intent)
{
    if (scope.active)
        throw Error(Error::Code::State, "A transaction is already open in this thread.");
    scope.active = true;
    scope.reading = intent == Intent::Read;
}

Transaction::~Transaction()
{
    if (!done_)
        rollbackAll();
}

void Transaction::Commit()
{
    if (done_)
        throw Error(Error::Code::State, "The transaction has already ended.");
    done_ = true;
    try {
        // One file is the usual case; with several, a later failure cannot undo an earlier commit.
        while (!scope.connections.empty()) {
            scope.connections.front().second->commit();
            scope.connections.erase(scope.connections.begin());
        }
    } catch (...) {
        rollbackAll();
        throw;
    }
    scope.active = false;
}

void Transaction::Rollback() noexcept
{
    if (done_)
        return;
    done_ = true;
    rollbackAll();
}

void SetStatementHook(StatementHook h)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    hook() = std::move(h);
}

} // namespace jet
