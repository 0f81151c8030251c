// SPDX-License-Identifier: MIT
// Stores one imported note as an article with its files, in one transaction: the categories it
// needs, its pictures, its attachments, the article row, its tags and its content key are stored
// together or not at all. A note whose key is already stored (and whose article still exists)
// is skipped.
#pragma once

#include "transfer/Note.h"

#include <QString>
#include <QStringList>

struct WriteOutcome
{
    enum class Kind { Imported, Skipped, Failed } kind = Kind::Failed;
    QString reason;       // why it failed
    QString articleId;    // the article written, or the one already holding the note
    QStringList problems; // parts of an imported note that could not be kept
};

namespace notewriter {

// The longest title the article keeps, in characters.
inline constexpr int TitleLength = 50;
// The longest category name, in characters.
inline constexpr int CategoryNameLength = 50;

WriteOutcome write(const Note& note, const Destination& destination);

// Why a category name cannot be used; empty when it can.
QString categoryNameProblem(const QString& name);

// The title cut to `TitleLength` characters on a character boundary.
QString fittedTitle(const QString& title);

} // namespace notewriter
