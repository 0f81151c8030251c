// SPDX-License-Identifier: MIT
// Files that are one page of text: plain text, HTML and Markdown (read as the text they show),
// and pictures (read by OCR).
#pragma once

#include "extract/Document.h"

namespace extract {

// Plain text in UTF-8 (with or without a byte-order mark), UTF-16 with its mark, or GB18030, the
// encoding Chinese Windows programs write.
QString decodeText(const QByteArray& bytes);

std::unique_ptr<Document> openPlainText(const QByteArray& bytes);
std::unique_ptr<Document> openHtml(const QByteArray& bytes);
std::unique_ptr<Document> openMarkdown(const QByteArray& bytes);
std::unique_ptr<Document> openPicture(const QByteArray& bytes);

// A document of one page whose text is known at once.
class TextDocument : public Document
{
public:
    explicit TextDocument(QString text) : text_(std::move(text)) {}
    int pageCount() const override { return 1; }
    QString pageText(int, const std::atomic<bool>*) override { return text_; }

private:
    QString text_;
};

} // namespace extract
