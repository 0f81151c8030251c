// SPDX-License-Identifier: MIT
// PDF files through poppler: each page's text layer, and OCR of the page drawn as a picture when
// it has none (a scanned page). Files that need a password to open give no document.
#pragma once

#include "extract/Document.h"

namespace extract {

// Resolution at which a page without text is drawn for OCR.
inline constexpr int OcrDpi = 300;

std::unique_ptr<Document> openPdf(const QByteArray& bytes);

} // namespace extract
