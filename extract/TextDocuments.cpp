// SPDX-License-Identifier: MIT
#include "extract/TextDocuments.h"

#include "extract/Ocr.h"

#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

namespace extract {

// Tries encodings in order: the one encodingForData finds (a byte-order mark, for example), then
// strict UTF-8, then GB18030 when this Qt build offers it, and last Latin-1.
QString decodeText(const QByteArray& bytes)
{
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    // Stateless and checked with hasError, so a single invalid sequence anywhere sends the whole
    // text on to the next decoder.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // isValid is false when this Qt build has no such codec, and the bytes then go straight to
    // Latin-1.
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        text = gb.decode(bytes);
        if (!gb.hasError())
            return text;
    }
    // Latin-1 maps each byte to one character, so this last step cannot fail.
    return QString::fromLatin1(bytes);
}

namespace {

QString normalisedLines(QString text)
{
    // CRLF must go first: replacing lone CR first would turn each CRLF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    // The page separator of the stored text never occurs inside a page.
    text.replace(PageEnd, QChar(u'\n'));
    // QTextDocument shows paragraph and line separators for the breaks of HTML and Markdown.
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    text.replace(QChar::Nbsp, QChar(u' '));
    return text;
}

class PictureDocument : public Document
{
public:
    // OCR runs only when pageText is called, not when the picture is opened, and gets the caller's
    // cancel flag; the page number is ignored because there is one page.
    explicit PictureDocument(QImage image) : image_(std::move(image)) {}
    int pageCount() const override { return 1; }
    QString pageText(int, const std::atomic<bool>* cancel) override { return recognise(image_, cancel); }

private:
    QImage image_;
};

} // namespace

std::unique_ptr<Document> openPlainText(const QByteArray& bytes)
{
    return std::make_unique<TextDocument>(normalisedLines(decodeText(bytes)));
}

std::unique_ptr<Document> openHtml(const QByteArray& bytes)
{
    QTextDocument document;
    document.setHtml(decodeText(bytes));
    return std::make_unique<TextDocument>(normalisedLines(document.toPlainText()));
}

std::unique_ptr<Document> openMarkdown(const QByteArray& bytes)
{
    QTextDocument document;
    document.setMarkdown(decodeText(bytes));
    return std::make_unique<TextDocument>(normalisedLines(document.toPlainText()));
}

std::unique_ptr<Document> openPicture(const QByteArray& bytes)
{
    // Bytes in an unknown or damaged image format give a null image, and then no document.
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return nullptr;
    return std::make_unique<PictureDocument>(std::move(image));
}

} // namespace extract
