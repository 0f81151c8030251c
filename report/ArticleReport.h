// SPDX-License-Identifier: MIT
// The print preview of one article: the report RePort1, the routine that opens it, the export
// behind its save-as tool, and its event handlers.
#pragma once

#include "platform/report/ActiveReport.h"

#include <QString>
#include <QWidget>

// The report of this process, made on first use and kept.
report::ActiveReport& RePort1();

// Shows the article in the preview window, modal over `owner`. The data file carries the engine
// header from here until the report terminates. Data errors are passed on to the caller.
void PreviewArticle(const QString& id, QWidget* owner);

// Asks for a file and exports the report's pages as PDF, web page, web archive or RTF, under the
// name the user typed (the format's extension added when it has none). The preview's status line
// says where the file went; a failure is told in a message.
void ExportReport(WId owner, report::ActiveReport& report, const QString& caption);

void ActiveReport_ToolbarClick(report::Tool* tool);
void ActiveReport_Error(int number, const QString& description, bool* cancelDisplay);
void ActiveReport_Terminate();

// The changes to the built-in toolbar: captions, tooltips, and the save-as and close tools with
// the program's own pictures.
void ApplyToolbarChanges(report::ViewerTools& tools);

inline constexpr qint32 ExportFlags = 4100;
inline constexpr int SaveAsTool = 0;
inline constexpr int CloseTool = 22;
