// SPDX-License-Identifier: MIT
// The text of one attached file, page by page. A document is opened from the file's bytes and its
// name (the name's extension picks the reader, the bytes confirm it); pages are read one at a time
// so that a long job can stop between two pages and go on from there later. Files of no known
// kind, and files a reader can not open, give no document.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace extract {

class Document
{
public:
    virtual ~Document() = default;
    // Pages of the file; 1 for files without pages (text, office documents, pictures).
    virtual int pageCount() const = 0;
    // The text of page `index` (0-based), lines ended by '\n'. A page that only holds a picture
    // is read by OCR; `cancel` set true from another thread ends that early with what was read.
    virtual QString pageText(int index, const std::atomic<bool>* cancel = nullptr) = 0;
};

std::unique_ptr<Document> openDocument(const QByteArray& bytes, const QString& fileName);

// True when the file's kind is one openDocument reads (by its name's extension).
bool readable(const QString& fileName);

// Characters that fonts and OCR give for a Chinese character but that a search typed on a
// keyboard never holds (the Kangxi radicals "⽂" for "文", the ligature "ﬁ" for "fi") become
// the characters they stand for.
QString plainCharacters(QString text);

// Page texts are stored one after the other, each ended by this character.
inline constexpr QChar PageEnd = QChar(u'\f');

} // namespace extract
