// SPDX-License-Identifier: MIT
#include "articles/ReadingView.h"

#include "store/DataError.h"
#include "store/PictureStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPalette>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

Q_LOGGING_CATEGORY(lcReading, "scrivora.reading")

namespace reading {

class LocalDocument : public QTextDocument
{
public:
    static constexpr int MaxPictureWidth = 720;
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource)
            return {}; // style sheets and anything else: never fetched
        const std::optional<QString> digest = pictures::digestIn(name.toString());
        if (!digest)
            return {};
        std::optional<Picture> picture;
        DataFailure failure;
        if (!TryDataCommand([&] { picture = PictureStore::get(*digest); }, &failure))
            qCWarning(lcReading).noquote() << "picture" << *digest << "not read:" << failure.reason;
        QImage image;
        if (picture && !image.loadFromData(picture->data))
            qCWarning(lcReading) << "picture" << *digest << "of type" << picture->mimeType
                                 << "cannot be decoded";
        if (image.isNull())
            return {};
        // Pictures wider than a column of text are shown at its width, as a browser would fit them.
        const int column = textWidth() > 100 ? int(textWidth()) - 24 : MaxPictureWidth;
        if (image.width() > column)
            image = image.scaledToWidth(column, Qt::SmoothTransformation);
        // Kept with the document: each picture is read and decoded once however often it shows.
        addResource(type, name, image);
        return image;
    }
};

bool LooksLikeHtml(const QString& text)
{
    return Qt::mightBeRichText(text) || text.contains(QLatin1String("<img"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("<p"), Qt::CaseInsensitive);
}

QString WithoutOutsideAddresses(const QString& html)
{
    // Qt's text document reads a picture it cannot get through the document straight from a file
    // of that name, so every address but a local reference goes before the HTML is parsed: picture
    // sources become empty, background attributes and style-sheet addresses lose their meaning.
    static const QRegularExpression imageSource(
        QStringLiteral("(<img\\b[^>]*?\\ssrc\\s*=\\s*)(\"[^\"]*\"|'[^']*'|[^\\s>]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression background(QStringLiteral("\\bbackground\\s*="),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleAddress(QStringLiteral("\\burl\\s*\\("),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size());
    qsizetype copied = 0;
    for (auto it = imageSource.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringView value = m.capturedView(2);
        if (value.startsWith(u'"') || value.startsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        if (pictures::digestIn(value.toString()))
            continue;
        out += QStringView(html).mid(copied, m.capturedStart(2) - copied);
        out += QLatin1String("\"\"");
        copied = m.capturedEnd(2);
    }
    out += QStringView(html).mid(copied);
    out.replace(background, QStringLiteral("data-blocked-background="));
    out.replace(styleAddress, QStringLiteral("blocked-url("));
    return out;
}

namespace {

// Qt's HTML knows no sectioning elements of HTML5: their content would run together as one
// paragraph. As blocks they keep the page's paragraphs apart.
QString withKnownBlocks(QString html)
{
    static const QRegularExpression sectioning(
        QStringLiteral("<(/?)(article|section|main|header|footer|figure|figcaption|aside|nav|picture)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return html.replace(sectioning, QStringLiteral("<\\1div"));
}

// A stored article's paragraph and line-break tags were turned into line breaks when it was saved;
// a blank line marks where a paragraph ended. (A single line break is the HTML's own layout.)
QString withParagraphBreaks(QString html)
{
    static const QRegularExpression blankLines(QStringLiteral("(?:\\r?\\n[ \\t]*){2,}"));
    return html.replace(blankLines, QStringLiteral("<br><br>"));
}

void fill(QTextDocument& document, const QString& text)
{
    if (LooksLikeHtml(text))
        document.setHtml(withParagraphBreaks(withKnownBlocks(WithoutOutsideAddresses(text))));
    else
        document.setPlainText(text);
}

// Every picture the document shows, once per place it shows.
QList<QString> pictureNames(const QTextDocument& document)
{
    QList<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    names.append(format.toImageFormat().name());
        }
    return names;
}

} // namespace

void SetSourceLine(QTextDocument& document, const QString& source, bool replace)
{
    QTextCursor line(&document);
    line.beginEditBlock();
    if (replace) {
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.removeSelectedText();
    }
    line.insertText(QStringLiteral("来源："), QTextCharFormat());
    // Inserted as text: the address shows as it is, whatever markup it holds.
    QTextCharFormat address;
    address.setAnchor(true);
    address.setAnchorHref(source);
    address.setForeground(QGuiApplication::palette().link());
    address.setFontUnderline(true);
    address.setToolTip(QStringLiteral("来源地址（可选中后复制；在阅读视图中不会打开）"));
    line.insertText(source, address);
    if (!replace) {
        // The article's first line goes on in a block of its own, in its own format; the source
        // line is a plain paragraph.
        line.insertBlock(line.blockFormat(), QTextCharFormat());
        line.movePosition(QTextCursor::Start);
        line.setBlockFormat(QTextBlockFormat());
    }
    line.endEditBlock();
}

QTextDocument* NewLocalDocument(const QString& text, QObject* parent, double width)
{
    auto* document = new LocalDocument(parent);
    if (width > 0)
        document->setTextWidth(width);
    fill(*document, text);
    return document;
}

} // namespace reading

ReadingView::ReadingView(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("ReadingView"));
    setDocument(new reading::LocalDocument(this));
    // Links are not followed: a click would load another address into the view.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void ReadingView::showArticle(const QString& text, const QString& source)
{
    // A fresh document each time: pictures of the article before are not kept.
    text_ = text;
    source_ = source;
    QTextDocument* fresh = reading::NewLocalDocument(text, this);
    fresh->setUndoRedoEnabled(false);
    sourceLine_ = !source.isEmpty();
    if (sourceLine_)
        reading::SetSourceLine(*fresh, source);
    QTextDocument* old = document();
    setDocument(fresh);
    if (old && old->parent() == this)
        old->deleteLater();
}

void ReadingView::showSource(const QString& source)
{
    if (source == source_)
        return;
    // Only the line changes: the article's pictures are not read again for each key typed.
    if (sourceLine_ && !source.isEmpty()) {
        source_ = source;
        reading::SetSourceLine(*document(), source, true);
    } else {
        showArticle(text_, source);
    }
}

int ReadingView::picturesShown() const
{
    int shown = 0;
    for (const QString& name : reading::pictureNames(*document()))
        shown += !name.isEmpty() && document()->resource(QTextDocument::ImageResource, QUrl(name)).isValid()
                     ? 1
                     : 0;
    return shown;
}

int ReadingView::picturesMissing() const
{
    // Counted in the text: a picture whose address was taken away may not stand in the document.
    static const QRegularExpression image(QStringLiteral("<img\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const int named = reading::LooksLikeHtml(text_) ? int(text_.count(image)) : 0;
    return qMax(0, named - picturesShown());
}
