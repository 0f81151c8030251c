// SPDX-License-Identifier: MIT
#include "extract/PdfDocument.h"

#include "extract/Ocr.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QImage>

namespace extract {

namespace {

class PdfDocument : public Document
{
public:
    explicit PdfDocument(std::unique_ptr<Poppler::Document> pdf) : pdf_(std::move(pdf)) {}

    int pageCount() const override { return pdf_->numPages(); }

    QString pageText(int index, const std::atomic<bool>* cancel) override
    {
        std::unique_ptr<Poppler::Page> page = pdf_->page(index);
        if (!page)
            return {};
        // An empty QRectF asks Poppler for the text of the whole page.
        QString text = page->text(QRectF());
        // A text layer holding only whitespace counts as none, so that page goes to OCR.
        if (!text.trimmed().isEmpty())
            return tidyLayerText(text);
        // No text layer: the page is a picture of text.
        const QImage picture = page->renderToImage(OcrDpi, OcrDpi);
        return recognise(picture, cancel);
    }

private:
    static QString tidyLayerText(QString text)
    {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // PageEnd separates stored pages, so a form feed inside one page's text becomes a line
        // break.
        text.replace(PageEnd, QChar(u'\n'));
        return plainCharacters(text);
    }

    std::unique_ptr<Poppler::Document> pdf_;
};

} // namespace

std::unique_ptr<Document> openPdf(const QByteArray& bytes)
{
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(bytes);
    // An encrypted PDF that can not be read without a password gives no document, just like bytes
    // Poppler can not parse.
    if (!pdf || pdf->isLocked())
        return nullptr;
    // These hints shape the images that renderToImage makes for OCR on pages without a text layer.
    pdf->setRenderHint(Poppler::Document::Antialiasing, true);
    pdf->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return std::make_unique<PdfDocument>(std::move(pdf));
}

} // namespace extract
