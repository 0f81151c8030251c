// SPDX-License-Identifier: MIT
#include "articles/ReadingExport.h"

#include "articles/ReadingView.h"
#include "store/DataError.h"
#include "store/PictureStore.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

#include <memory>

namespace reading {

namespace {

// Where the archive's parts claim to come from; the browser finds each part by this address and
// never goes there.
const QString ArchiveBase = QStringLiteral("https://scrivora.invalid/");

// The article as the reading view lays it out, title on top, and the pictures it names.
struct Laid
{
    // The only owner of the laid-out document, which is freed when the Laid goes out of scope.
    std::unique_ptr<QTextDocument> document;
    QList<QString> digests;
};

Laid layOut(const QString& title, const QString& text)
{
    Laid laid;
    laid.document = NewPrintDocument(title, text);
    // The digests are read from the raw text, not from the laid-out document.
    laid.digests = pictures::digestsIn(text);
    return laid;
}

// The document's HTML, made by the document itself from what it holds: markup it does not know
// (scripts, frames, forms) is gone.
QString cleanHtml(const Laid& laid)
{
    // The HTML still names pictures by their local reference; WriteWebPage and WriteWebArchive
    // swap those references afterwards.
    return laid.document->toHtml();
}

bool commit(QSaveFile& file, const QByteArray& bytes, QString& error)
{
    // A short write and a failed commit both report errorString. QSaveFile replaces the target
    // only on commit, so on failure the old file is left as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

std::optional<Picture> picture(const QString& digest)
{
    std::optional<Picture> found;
    // found stays empty unless the store's read assigns it; callers then leave that picture's
    // reference untouched.
    TryDataCommand([&] { found = PictureStore::get(digest); });
    return found;
}

} // namespace

std::unique_ptr<QTextDocument> NewPrintDocument(const QString& title, const QString& text, double width)
{
    // No parent is given, so the unique_ptr is the document's sole owner.
    std::unique_ptr<QTextDocument> document(NewLocalDocument(text, nullptr, width));
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    QTextCursor top(document.get());
    // The cursor is at the document's start, so the heading goes in front of the article. Escaping
    // keeps a title such as "A & B" as text, written "A &amp; B".
    top.insertHtml(QStringLiteral("<h2 align=\"center\">%1</h2>").arg(title.toHtmlEscaped()));
    // Closes the heading's block, so the article's first line does not join it.
    top.insertBlock();
    return document;
}

bool HasLocalPictures(const QString& text)
{
    return !pictures::digestsIn(text).isEmpty();
}

bool WritePdf(const QString& title, const QString& text, const QString& path, QString& error)
{
    const Laid laid = layOut(title, text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    {
        // The writer is scoped so that its destructor finishes the PDF into the file before
        // commit.
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Scrivora"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        laid.document->print(&pdf);
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool WriteWebPage(const QString& title, const QString& text, const QString& path, QString& error)
{
    const Laid laid = layOut(title, text);
    QString html = cleanHtml(laid);
    for (const QString& digest : laid.digests) {
        const std::optional<Picture> found = picture(digest);
        // replace changes every occurrence, so a picture named twice is inlined at both places. A
        // picture the store cannot give keeps its local reference.
        if (found)
            html.replace(pictures::referenceTo(digest),
                         QStringLiteral("data:%1;base64,%2")
                             .arg(found->mimeType, QString::fromLatin1(found->data.toBase64())));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    return commit(file, html.toUtf8(), error);
}

bool WriteWebArchive(const QString& title, const QString& text, const QString& path, QString& error)
{
    const Laid laid = layOut(title, text);
    QString html = cleanHtml(laid);
    // A fresh UUID makes a boundary that neither the base64 parts nor the HTML is likely to
    // contain.
    const QByteArray boundary = "----=_Scrivora_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray parts;
    // Each part is its headers, a blank line, then base64 broken into lines of 76 characters. For
    // example, a 100-byte picture gives 136 characters: a line of 76 and a line of 60.
    auto part = [&](const QByteArray& type, const QString& location, const QByteArray& body) {
        parts += "--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Transfer-Encoding: base64\r\n" +
                 "Content-Location: " + location.toUtf8() + "\r\n\r\n";
        const QByteArray encoded = body.toBase64();
        for (qsizetype i = 0; i < encoded.size(); i += 76)
            parts += encoded.mid(i, 76) + "\r\n";
    };
    QList<std::pair<QString, Picture>> found;
    for (const QString& digest : laid.digests) {
        if (std::optional<Picture> p = picture(digest)) {
            const QString location = ArchiveBase + QStringLiteral("pictures/") + digest;
            // Every reference to the picture becomes the address of its part, so a reader resolves
            // each img to that part.
            html.replace(pictures::referenceTo(digest), location);
            found.append({location, *p});
        }
    }
    // The HTML goes first, as the part that a reader of multipart/related takes as the page.
    part("text/html; charset=\"utf-8\"", ArchiveBase + QStringLiteral("article.htm"), html.toUtf8());
    for (const auto& [location, p] : found)
        part(p.mimeType.toLatin1(), location, p.data);
    // The title is written as a UTF-8 base64 encoded word, so a non-ASCII title survives in the
    // header.
    const QByteArray head =
        "From: <Saved by Scrivora>\r\nSubject: " + title.toUtf8().toBase64().prepend("=?utf-8?B?") +
        "?=\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n"
        "\tboundary=\"" +
        boundary + "\"\r\n\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // The delimiter with a trailing "--" closes the multipart body.
    return commit(file, head + parts + "--" + boundary + "--\r\n", error);
}

} // namespace reading
