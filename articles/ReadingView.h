// SPDX-License-Identifier: MIT
// The reading view: an article's text shown formatted, with its pictures from the data file.
//
// It reaches nothing outside the data file: the only resources it loads are pictures named by a
// local reference ("scrivora-picture:…"); every other address (the web, files, other schemes, inline
// data) loads as nothing, links are not followed and scripts are never run.
#pragma once

#include <QTextBrowser>

class ReadingView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReadingView(QWidget* parent = nullptr);

    // Shows `text`: as HTML when it looks like HTML, else as plain text.
    void showArticle(const QString& text);

    // How many pictures the article shows, and how many it cannot (each place a picture stands
    // counts once).
    int picturesShown() const;
    int picturesMissing() const;

private:
    QString text_;
};

namespace reading {

// A document that loads pictures from the data file by their local reference and nothing else.
// Printing and exporting use it too, so that a captured article keeps its pictures there.
class LocalDocument;

// The article's text as a document of that kind (HTML or plain, as showArticle decides).
// The caller owns the document.
// Pictures wider than `width` (the text's width, in the document's units) are fitted to it; -1
// leaves them to the width the document has when they are first shown.
QTextDocument* NewLocalDocument(const QString& text, QObject* parent = nullptr, double width = -1);

// True when `text` is taken as HTML.
bool LooksLikeHtml(const QString& text);

// The HTML with every address but a local picture reference made empty or meaningless.
QString WithoutOutsideAddresses(const QString& html);

} // namespace reading
