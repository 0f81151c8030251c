// SPDX-License-Identifier: MIT
// A Markdown, web-page or text file read as one note: its title, dates and author from the front
// matter or the page's head, its pictures and linked files beside it read as the note's files.
#pragma once

#include "transfer/Note.h"

#include <QString>

namespace filenotes {

// The kinds of file a folder import reads, by their suffix.
bool isNoteFile(const QString& path);

// Reads the file; false with the reason when it cannot be read.
bool read(const QString& path, Note& note, QString* error);

// The parts of a Markdown file: the front matter's fields and the text after it.
struct FrontMatter
{
    QString title, author, source, date, collection;
    QStringList tags;
    QString body;
};
FrontMatter splitFrontMatter(const QString& markdown);

// Markdown turned into the HTML an article keeps (the inside of the page's body).
QString markdownToHtml(const QString& markdown);

} // namespace filenotes
