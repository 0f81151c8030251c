// SPDX-License-Identifier: MIT
// Text of pictures through Tesseract, with the Simplified Chinese and English models installed on
// the machine. Each thread has its own engine, made on its first picture.
#pragma once

#include <QImage>
#include <QString>

#include <atomic>

namespace extract {

// The models asked for, in Tesseract's notation.
inline constexpr const char* OcrLanguages = "chi_sim+eng";

// True when Tesseract finds both models; without them pictures give no text.
bool ocrAvailable();

// The text of the picture. Chinese text comes without the spaces Tesseract puts between its
// characters, and a line broken inside a Chinese sentence is joined again, so that a word found
// in the picture can be searched as it is written. `cancel` set true ends the reading early.
QString recognise(const QImage& image, const std::atomic<bool>* cancel = nullptr);

// The clean-up of Tesseract's text described above, on its own.
QString tidyRecognisedText(const QString& text);

} // namespace extract
