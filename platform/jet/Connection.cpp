// SPDX-License-Identifier: MIT
#include "platform/jet/RecordsetImpl.h"

namespace jet {

// A null db marks the connection as closed; IsOpen, Close and OpenSchema all test it.
struct Connection::Impl
{
    std::shared_ptr<detail::Database> db;
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
Connection::~Connection() = default;

void Connection::Open(const std::string& connectionString, const std::string&, const std::string&)
{
    // Jet's user and password are for workgroup security, which these files do not use.
    if (impl_->db)
        throw Error(Error::Code::State, "Operation is not allowed when the connection is open.");
    // A second Open on an open connection throws above instead of replacing the database it holds.
    impl_->db = detail::openDatabase(connectionString);
}

bool Connection::IsOpen() const
{
    return impl_->db != nullptr;
}

void Connection::Close()
{
    if (!impl_->db)
        throw Error(Error::Code::State, "Operation is not allowed when the connection is closed.");
    // Resetting drops this connection's reference to the database; Close on a closed connection
    // throws, just as Open on an open one does.
    impl_->db.reset();
}

std::unique_ptr<Recordset> Connection::OpenSchema(SchemaEnum schema)
{
    if (!impl_->db)
        throw Error(Error::Code::State, "Operation is not allowed when the connection is closed.");
    if (schema != adSchemaTables)
        throw Error(Error::Code::Unsupported, "Only the tables schema rowset is supported.");
    std::vector<std::vector<Value>> rows;
    // Each table becomes one row whose four values follow the column names given to openMemory:
    // Null catalog and schema, the name, and "TABLE".
    for (const auto& name : impl_->db->tableNames())
        rows.push_back({Value(), Value(), Value(name), Value("TABLE")});
    auto rs = std::make_unique<Recordset>();
    rs->impl_->openMemory({"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}, std::move(rows));
    return rs;
}

} // namespace jet
