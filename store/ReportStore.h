// SPDX-License-Identifier: MIT
// The data of the print preview.
#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class ReportStore
{
public:
    // The named fields of the article (name, text, in the order asked), or nothing when no row
    // has this identifier. A data operation of its own, or part of one that is open already: the
    // preview copies its row this way and holds nothing of the data file while its window is open.
    static std::optional<std::vector<std::pair<QString, QString>>>
    ArticleFields(const QString& id, const std::vector<QString>& names);
};
