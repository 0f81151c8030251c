// SPDX-License-Identifier: MIT
// How the article list looks: grid lines, background colour and background picture.
#pragma once

#include <QString>
#include <QtGlobal>

class QTreeWidget;

void SetGridLines(QTreeWidget* Lv1, bool on);
bool GridLines(const QTreeWidget* Lv1);

// An &HBBGGRR colour behind the rows; a background picture stays in front of it.
void SetListBackColor(QTreeWidget* Lv1, quint32 bgr);

// A picture tiled behind the rows; false (and nothing changed) when it cannot be read.
bool SetListPicture(QTreeWidget* Lv1, const QString& path);
// Takes the picture away; the list shows its colour again.
void ClearListPicture(QTreeWidget* Lv1);
bool HasListPicture(const QTreeWidget* Lv1);
