// SPDX-License-Identifier: MIT
// Makes an imported note into the article the import use case stores: the category names cleaned
// and fitted, the files named as attachments and keyed as pictures, and the text with its
// <en-media> elements resolved into picture references and attachment link texts. Nothing is
// stored here; articles::addImported stores the result whole or not at all.
#pragma once

#include "transfer/Note.h"
#include "usecases/ImportUseCases.h"

#include <QString>
#include <QStringList>

struct PreparedNote
{
    articles::ImportedArticle article;
    QStringList problems; // parts of the note that could not be kept
    QString refusal;      // why the note cannot be stored at all; empty when it can
    // What the note's files weigh, so that an import can group notes by size.
    qint64 bytes = 0;
};

namespace notewriter {

// The longest title the article keeps, in characters.
inline constexpr int TitleLength = 50;
// The longest category name, in characters.
inline constexpr int CategoryNameLength = 50;

PreparedNote prepare(const Note& note, const Destination& destination);

// Why a category name cannot be used; empty when it can.
QString categoryNameProblem(const QString& name);

// The title cut to `TitleLength` characters on a character boundary.
QString fittedTitle(const QString& title);

} // namespace notewriter
