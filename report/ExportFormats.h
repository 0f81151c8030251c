// SPDX-License-Identifier: MIT
// The formats the preview's save-as tool writes: one row per format, in the order of the save
// dialog's filter, so the filter, the extension and the writer of a choice never drift apart.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace report {
class ReportLayout;
struct FlowText;
} // namespace report

// A formatted article (a capture with its pictures in the data file): its title and text, shown,
// printed and exported as the reading view shows it so the pictures come along.
struct FormattedArticle
{
    QString title, text;
};

// The formatted article a report's flows hold; nothing for any other report.
std::optional<FormattedArticle> FormattedArticleIn(const std::vector<report::FlowText>& flows);

struct ExportFormat
{
    const char* description; // the filter's text in the save dialog
    const char* extension;   // with its dot; added to a name typed without one
    // Writes the pages to `path`; false with the reason in `error`.
    bool (*write)(report::ReportLayout& pages, const QString& path, const QString& title, QString& error);
};

// PDF, web page, single-file web archive and RTF, in the filter's order (filter index 1 to 4).
std::span<const ExportFormat> ExportFormats();

// The format of a 1-based filter index, or nullptr when the index names none.
const ExportFormat* ExportFormatAt(int filterIndex);

// The save dialog's filter: "description|*extension" for every format, joined by "|".
QString ExportFilter();

// The file an export writes: the path as the user typed it, with the format's extension added
// only when the typed name has none. A name ending in a dot gets the extension without a second dot.
QString ExportFileName(const QString& chosenPath, const ExportFormat& format);
