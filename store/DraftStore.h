// SPDX-License-Identifier: MIT
// The typing of an article form that was not saved when the program had to end without asking
// (the desktop session ended, the system asked the program to stop): kept in the program's own
// table ScrivoraDraft, at most one at a time, until the next start offers it back.
#pragma once

#include <QString>

#include <optional>

struct DraftRow
{
    QString articleId;
    bool isNew = false; // a new article's form (its number belongs to no stored article yet)
    QString board, subCategory, title, author, collection, derivation, content;
    QString keptAt; // "yyyy-MM-dd HH:mm:ss"
    bool operator==(const DraftRow&) const = default;
};

class DraftStore
{
public:
    // Replaces the kept draft with this one, in one operation.
    static void keep(const DraftRow& draft);
    // The kept draft, if any.
    static std::optional<DraftRow> kept();
    static void clear();
};
