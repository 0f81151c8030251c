// SPDX-License-Identifier: MIT
// A formatted article written out with its pictures from the data file: as PDF, as one web page
// with the pictures inline, or as a single-file web archive (MHTML). What is written is what the
// reading view shows: no scripts, and nothing but the data file's pictures.
#pragma once

#include <QString>

#include <memory>

class QTextDocument;

namespace reading {

// True when `text` names pictures of the data file, so that only these writers keep them.
bool HasLocalPictures(const QString& text);

// The article as it is printed: its title on top, then its text as the reading view shows it with
// its pictures, fitted to `width` (the text area, in the document's units) when one is given.
std::unique_ptr<QTextDocument> NewPrintDocument(const QString& title, const QString& text, double width = -1);

// Each writes the file whole or leaves it as it was; false with the reason in `error`.
bool WritePdf(const QString& title, const QString& text, const QString& path, QString& error);
bool WriteWebPage(const QString& title, const QString& text, const QString& path, QString& error);
bool WriteWebArchive(const QString& title, const QString& text, const QString& path, QString& error);

} // namespace reading
