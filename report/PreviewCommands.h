// SPDX-License-Identifier: MIT
#pragma once

class ArticlePane;
class QWidget;

// Connects the article panel's print button (and with it Alt+V) to the print preview.
void InstallPreviewCommands(QWidget* window, ArticlePane* pane);
