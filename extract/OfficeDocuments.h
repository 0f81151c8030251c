// SPDX-License-Identifier: MIT
// Office documents, which are zip archives of XML: DOCX (word/document.xml) and ODT (content.xml).
// Paragraphs, headings and table cells become lines; the text of each run is kept as written.
#pragma once

#include "extract/Document.h"

#include <optional>

namespace extract {

std::unique_ptr<Document> openDocx(const QByteArray& bytes);
std::unique_ptr<Document> openOdt(const QByteArray& bytes);

// One member of a zip archive held in memory; nothing when it is not there or can not be read.
std::optional<QByteArray> zipMember(const QByteArray& archive, const QString& name);

} // namespace extract
