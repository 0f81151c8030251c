// SPDX-License-Identifier: MIT
// The reading view: an article's text shown formatted, with its pictures from the data file.
//
// It reaches nothing outside the data file: the only resources it loads are pictures named by a
// local reference ("scrivora-picture:…"); every other address (the web, files, other schemes, inline
// data) loads as nothing, links are not followed and scripts are never run.
//
// Above the article stands its source address, whole, looking like a link: it can be selected and
// copied (or copied from its context menu), and a click on it opens nothing.
#pragma once

#include <QTextBrowser>

class ReadingView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReadingView(QWidget* parent = nullptr);

    // Shows `text`: as HTML when it looks like HTML, else as plain text; a `source` address above it.
    void showArticle(const QString& text, const QString& source = QString());
    // Changes the address above the article, leaving the article as it is laid out.
    void showSource(const QString& source);
    QString sourceAddress() const { return source_; }

    // How many pictures the article shows, and how many it cannot (each place a picture stands
    // counts once).
    int picturesShown() const;
    int picturesMissing() const;

private:
    QString text_;
    QString source_;
    bool sourceLine_ = false; // the document's first block is the source line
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

// Puts "来源：" and `source` as the first line of `document`, the address formatted as a link;
// with `replace`, in place of the first line, which is such a line.
void SetSourceLine(QTextDocument& document, const QString& source, bool replace = false);

// True when `text` is taken as HTML.
bool LooksLikeHtml(const QString& text);

// The HTML with every address but a local picture reference made empty or meaningless.
QString WithoutOutsideAddresses(const QString& html);

} // namespace reading
