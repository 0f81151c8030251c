// SPDX-License-Identifier: MIT
// Attached files made on the spot, each holding words no other fixture holds, so a search tells
// which file it found.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace fixtures {

// The lines drawn in the picture and on the scanned page (what OCR should read).
QStringList pictureLines();
QStringList scanLines();

// A two-page PDF with a text layer: page 1 in Chinese and English, page 2 with its own words.
QByteArray textPdf();
QStringList textPdfPage1();
QStringList textPdfPage2();
// One page that is only a picture of Chinese text, as a scanner makes it.
QByteArray scannedPdf();
// A PNG of Chinese text, drawn with a CJK font as a screenshot shows it.
QByteArray screenshotPng();
// A DOCX and an ODT with the given paragraphs.
QByteArray docx(const QStringList& paragraphs);
QByteArray odt(const QStringList& paragraphs);
QStringList docxParagraphs();
QStringList odtParagraphs();

// Lines drawn black on white with a CJK font, `pixelSize` high.
QImage textPicture(const QStringList& lines, int pixelSize);

// Character error rate: edit distance between the two texts (spaces and line breaks left out)
// divided by the length of the expected one.
double characterErrorRate(const QString& expected, const QString& read);

} // namespace fixtures
