// SPDX-License-Identifier: MIT
// The statements of the print preview.
#pragma once

#include <QString>
#include <optional>

class ReportStore
{
public:
    // The statement that gives the report its one article row.
    static QString ArticleQuery(const QString& id);
    // The article's title, or nothing when no row has this identifier. Runs as a data operation
    // of its own, or inside one that is open already.
    static std::optional<QString> ArticleTitle(const QString& id);
};
