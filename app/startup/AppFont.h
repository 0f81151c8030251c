// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// Chooses a Simplified Chinese face for the whole program, whatever the locale: left to itself,
// Qt falls back to the Japanese glyphs of the CJK fonts in the C locale.
void ApplyChineseFont(QApplication& app);
