// SPDX-License-Identifier: MIT
// The Jet statements the program sends, parsed into a small tree. Anything else is refused
// with Error::Code::Unsupported naming the statement; nothing is passed on to SQLite as text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace jet::detail {

enum class ColType { Counter, Text, Long, Memo, Image, DateTime };

struct Expr
{
    enum class Kind { Column, Text, Integer, Compare, Like, And, Or, Add, Sub };
    Kind kind = Kind::Integer;
    std::string text; // column name, text literal, or comparison operator
    std::int64_t number = 0;
    std::unique_ptr<Expr> left, right;
};

struct ColumnDef
{
    std::string name;
    ColType type = ColType::Long;
    int size = 0; // Text(n)
    bool notNull = false;
    bool primaryKey = false;
    // "now", "int:<n>" or "text:<t>"; empty when there is no default.
    std::string defaultValue;
};

struct CreateTable
{
    std::string table;
    std::vector<ColumnDef> columns;
};
struct Select
{
    std::string table;
    std::unique_ptr<Expr> where;
    std::optional<std::string> orderBy;
    bool descending = false;
};
struct Delete
{
    std::string table;
    std::unique_ptr<Expr> where;
};
struct Update
{
    std::string table;
    std::vector<std::pair<std::string, std::unique_ptr<Expr>>> assignments;
    std::unique_ptr<Expr> where;
};
using Statement = std::variant<CreateTable, Select, Delete, Update>;

Statement parseStatement(std::string_view sql);
// The same, kept for the last few texts this thread parsed: a list is read page by page with one
// text, and the same few statements run in every operation.
std::shared_ptr<const Statement> parsedStatement(const std::string& sql);
// A recordset Find criterion: a condition as in a WHERE clause.
std::unique_ptr<Expr> parseCriterion(std::string_view text);

} // namespace jet::detail
