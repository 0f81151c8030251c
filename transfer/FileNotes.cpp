// SPDX-License-Identifier: MIT
#include "transfer/FileNotes.h"

#include "store/PictureStore.h"
#include "transfer/HtmlText.h"
#include "transfer/TextDecoding.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace filenotes {

namespace {

// Markers an export puts around the parts of its pages, so that reading a page back takes the
// article's text exactly and the lists around it only for their links.
const QString ContentStart = QStringLiteral("<!--scrivora:content-->");
// A plain-text article is wrapped in this marker instead of ContentStart, and readHtml checks for
// it first: the note's content is then the unescaped text of the section's <pre> element, not
// HTML.
const QString PlainStart = QStringLiteral("<!--scrivora:content plain-->");
const QString ContentEnd = QStringLiteral("<!--/scrivora:content-->");
// The attachment list an export writes beside the content; it is read only for the files its links
// point to, so the list itself never becomes part of the note's text.
const QString AttachmentsStart = QStringLiteral("<!--scrivora:attachments-->");
const QString AttachmentsEnd = QStringLiteral("<!--/scrivora:attachments-->");

// Only the part after the last dot, lowercased, so "Note.MD" and "note.md" both give "md".
QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                              (value.startsWith(u'\'') && value.endsWith(u'\'')))) {
        value = value.mid(1, value.size() - 2);
        value.replace(QLatin1String("\\\""), QLatin1String("\""))
            .replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return value;
}

// The formats are tried in order and the first valid result wins. A value in none of them, such as
// one with a T between date and time, falls back to ISO parsing. Text that fits nothing gives an
// invalid QDateTime, which read() later replaces with the file's modification time.
QDateTime parsedDate(const QString& text)
{
    const QString value = text.trimmed();
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd HH:mm:ss"),
                                  QStringLiteral("yyyy/MM/dd")}) {
        const QDateTime time = QDateTime::fromString(value, format);
        if (time.isValid())
            return time;
    }
    return QDateTime::fromString(value, Qt::ISODate);
}

// A reference to a file beside the page: no scheme, no fragment-only link, no local reference.
std::optional<QString> localFile(const QString& reference, const QString& folder)
{
    // Empty references, fragment-only links ("#top") and absolute paths ("/x.png") are not files
    // beside the page.
    if (reference.isEmpty() || reference.startsWith(u'#') || reference.startsWith(u'/'))
        return std::nullopt;
    // Any "scheme:" prefix such as http:, mailto: or data: is rejected. A drive letter such as
    // "C:" matches too and is rejected the same way.
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*:"));
    if (scheme.match(reference).hasMatch())
        return std::nullopt;
    // "img/a%20b.png?x#y" drops its query and fragment, is percent-decoded to "img/a b.png", and
    // is joined to the folder. cleanPath resolves ".." parts, so "../x.png" names a file in the
    // parent folder.
    QString path = reference.section(u'#', 0, 0).section(u'?', 0, 0);
    path = QUrl::fromPercentEncoding(path.toUtf8());
    return QDir::cleanPath(folder + u'/' + path);
}

// Collects the pictures and linked files of a page: pictures in the text get local references,
// every file found becomes one of the note's files (each once).
class Linked
{
public:
    // The note must outlive this object: take() appends to note.files and keeps each file's
    // position there in index_.
    Linked(Note& note, const QString& folder) : note_(note), folder_(folder) {}

    // The text with its relative pictures replaced by local references.
    QString pictures(const QString& html)
    {
        // Each <img> tag whose src names a readable picture beside the page gets that src
        // rewritten. A tag whose src is remote, missing or not a picture stays as it was.
        static const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression src(QStringLiteral("(\\ssrc\\s*=\\s*)(\"[^\"]*\"|'[^']*'|[^\\s>]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
        return htmltext::replaceEach(
            html, img, [&](const QRegularExpressionMatch& m) -> std::optional<QString> {
                const QString tag = m.captured(0);
                const QString reference = htmltext::attribute(tag, QStringLiteral("src"));
                const auto path = localFile(reference, folder_);
                const auto digest = path ? take(*path, reference, true) : std::nullopt;
                if (!digest)
                    return std::nullopt;
                // The src value is found again in the tag so that everything but the value is
                // kept. The value becomes the double-quoted local reference to the picture's
                // digest.
                const auto s = src.match(tag);
                return tag.left(s.capturedStart(2)) + u'"' + pictures::referenceTo(*digest) + u'"' +
                       tag.mid(s.capturedEnd(2));
            });
    }

    // Takes the files the links of the text point to.
    void links(const QString& html)
    {
        // Linked files are taken as attachments (shown is false); what take() returns is not
        // needed here.
        static const QRegularExpression anchor(QStringLiteral("<a\\b[^>]*>"),
                                               QRegularExpression::CaseInsensitiveOption);
        auto it = anchor.globalMatch(html);
        while (it.hasNext()) {
            const QString reference = htmltext::attribute(it.next().captured(0), QStringLiteral("href"));
            if (const auto path = localFile(reference, folder_))
                take(*path, reference, false);
        }
    }

private:
    // Reads a file once; its picture digest when it is a picture.
    std::optional<QString> take(const QString& path, const QString& reference, bool shown)
    {
        // The absolute path is the key, so the same file reached by two different references is
        // read and kept only once.
        const QString canonical = QFileInfo(path).absoluteFilePath();
        // A file already taken is not read again. When it is also linked rather than only shown,
        // it stops being picture-only. A picture returns its digest again, so a second <img> of it
        // gets the same reference.
        if (const auto found = index_.constFind(canonical); found != index_.cend()) {
            NoteFile& file = note_.files[*found];
            if (!shown)
                file.pictureOnly = false;
            return file.mimeType.startsWith(QLatin1String("image/"))
                       ? std::optional<QString>(pictures::digestOf(file.data))
                       : std::nullopt;
        }
        QFileInfo info(path);
        // A missing or unreadable file is reported under the reference as the page wrote it and is
        // not remembered. Each later reference to it is reported again.
        if (!info.isFile()) {
            note_.problems << QStringLiteral("找不到%1“%2”")
                                  .arg(shown ? QStringLiteral("图片") : QStringLiteral("链接的文件"),
                                       reference);
            return std::nullopt;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            note_.problems << QStringLiteral("无法读取“%1”：%2").arg(reference, file.errorString());
            return std::nullopt;
        }
        NoteFile entry;
        entry.data = file.readAll();
        entry.fileName = info.fileName();
        // The MIME type comes from the file's name together with its bytes, so a picture with a
        // wrong suffix is still recognised.
        entry.mimeType = QMimeDatabase().mimeTypeForFileNameAndData(path, entry.data).name();
        // A picture an export wrote under its digest is a stored picture, not an attachment.
        static const QRegularExpression digestName(QStringLiteral("^[0-9a-f]{16}\\.[a-z0-9]+$"));
        entry.pictureOnly = shown && digestName.match(entry.fileName).hasMatch() &&
                            pictures::digestOf(entry.data).startsWith(entry.fileName.section(u'.', 0, 0));
        const bool picture = entry.mimeType.startsWith(QLatin1String("image/"));
        // A non-picture shown by an <img> is reported and not kept, and nothing is inserted into
        // index_ for it.
        if (shown && !picture) {
            note_.problems << QStringLiteral("“%1”不是图片").arg(reference);
            return std::nullopt;
        }
        // The position is recorded before the append, so it equals the new file's index in
        // note.files.
        index_.insert(canonical, int(note_.files.size()));
        const QString digest = picture ? pictures::digestOf(entry.data) : QString();
        note_.files.append(std::move(entry));
        return picture ? std::optional<QString>(digest) : std::nullopt;
    }

    Note& note_;
    QString folder_;
    QHash<QString, int> index_;
};

// Removes the first start marker through the end marker, both included, and returns what it
// removed. When the end marker is missing, the cut runs to the end of the text. When the start is
// missing, the text is left unchanged and the result is empty. Example: "a<S>b<E>c" returns
// "<S>b<E>" and leaves "ac".
QString cutSection(QString& text, const QString& start, const QString& end)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype to = text.indexOf(end, from);
    const qsizetype stop = to < 0 ? text.size() : to + end.size();
    const QString section = text.mid(from, stop - from);
    text.remove(from, stop - from);
    return section;
}

// Head fields come from meta tags. The source falls back to og:url, the date is parsed only when
// present, and keywords are split on commas and trimmed into tags.
void readHtml(const QString& page, const QString& folder, Note& note)
{
    note.title = htmltext::unescape(htmltext::elementText(page, QStringLiteral("title")).trimmed());
    note.author = htmltext::metaContent(page, QStringLiteral("author"));
    note.source = htmltext::metaContent(page, QStringLiteral("source"));
    if (note.source.isEmpty())
        note.source = htmltext::metaContent(page, QStringLiteral("og:url"));
    note.collection = htmltext::metaContent(page, QStringLiteral("collection"));
    if (const QString date = htmltext::metaContent(page, QStringLiteral("date")); !date.isEmpty())
        note.created = parsedDate(date);
    if (const QString keywords = htmltext::metaContent(page, QStringLiteral("keywords")); !keywords.isEmpty())
        for (const QString& tag : keywords.split(u',', Qt::SkipEmptyParts))
            note.tags << tag.trimmed();

    Linked linked(note, folder);
    // The plain marker is looked for first; only when it is absent is the HTML content marker
    // used.
    const qsizetype plainAt = page.indexOf(PlainStart);
    const qsizetype start = plainAt >= 0 ? plainAt : page.indexOf(ContentStart);
    if (start >= 0) {
        const qsizetype from = start + (plainAt >= 0 ? PlainStart.size() : ContentStart.size());
        const qsizetype to = page.indexOf(ContentEnd, from);
        // Without an end marker, the section runs to the end of the page.
        const QString inside = page.mid(from, to < 0 ? -1 : to - from);
        if (plainAt >= 0) {
            note.plainText = true;
            note.content = htmltext::unescape(htmltext::elementText(inside, QStringLiteral("pre")));
        } else {
            note.content = linked.pictures(inside);
        }
        // Links are collected from the content and then from the attachment section of the body.
        // When the body has no attachment marker, section() yields empty text and no links.
        linked.links(inside);
        linked.links(htmltext::elementText(page, QStringLiteral("body"))
                         .section(AttachmentsStart, 1)
                         .section(AttachmentsEnd, 0, 0));
        // Everything outside the markers, such as navigation around the article, is left out of
        // the content.
        return;
    }
    // A page without markers keeps its whole body as content, or the whole page when no body
    // element is found.
    QString body = htmltext::elementText(page, QStringLiteral("body"));
    if (body.isEmpty())
        body = page;
    note.content = linked.pictures(body.trimmed());
    linked.links(body);
}

// Fields come from the front matter, and the date is parsed only when one was given.
void readMarkdown(const QString& text, const QString& folder, Note& note)
{
    FrontMatter front = splitFrontMatter(text);
    note.title = front.title;
    note.author = front.author;
    note.source = front.source;
    note.collection = front.collection;
    note.tags = front.tags;
    if (!front.date.isEmpty())
        note.created = parsedDate(front.date);
    Linked linked(note, folder);
    // The attachment list is cut out of the body before conversion, so it is not in the content;
    // its links are still taken afterwards.
    const QString attachments = cutSection(front.body, AttachmentsStart, AttachmentsEnd);
    // Pictures are rewritten in the HTML that QTextDocument makes from the Markdown, then the
    // links of that same HTML are taken.
    note.content = linked.pictures(markdownToHtml(front.body));
    linked.links(note.content);
    if (!attachments.isEmpty())
        linked.links(markdownToHtml(attachments));
}

} // namespace

// Letter case is ignored, because suffixOf lowercases the suffix.
bool isNoteFile(const QString& path)
{
    const QString suffix = suffixOf(path);
    return suffix == QLatin1String("md") || suffix == QLatin1String("markdown") ||
           suffix == QLatin1String("html") || suffix == QLatin1String("htm") ||
           suffix == QLatin1String("txt");
}

// CRLF line ends are made LF first. Front matter is recognised only when the text starts with
// exactly "---\n" and a later line starts with "---". Otherwise the whole text is the body.
FrontMatter splitFrontMatter(const QString& markdown)
{
    FrontMatter front;
    QString text = markdown;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.startsWith(QLatin1String("---\n"))) {
        front.body = text;
        return front;
    }
    // The search starts at the newline of the opening line, so "---\n---\nbody" gives end 3, no
    // fields and the body "body".
    const qsizetype end = text.indexOf(QLatin1String("\n---"), 3);
    if (end < 0) {
        front.body = text;
        return front;
    }
    // The lines between the opening line and the closing one; the slice includes the newline
    // before the closing "---".
    const QStringList lines = text.mid(4, end - 4 + 1).split(u'\n');
    // The body starts after the line that holds the closing "---", so anything after the dashes on
    // that line is dropped. Without a newline after it, the body is empty.
    qsizetype bodyStart = text.indexOf(u'\n', end + 4);
    front.body = bodyStart < 0 ? QString() : text.mid(bodyStart + 1);
    // The last key seen; a "- item" line counts as a tag only while that key is "tags".
    QString listKey;
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(QLatin1String("- ")) && listKey == QLatin1String("tags")) {
            front.tags << unquoted(line.trimmed().mid(2));
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        listKey = key;
        if (key == QLatin1String("title"))
            front.title = unquoted(value);
        else if (key == QLatin1String("author"))
            front.author = unquoted(value);
        else if (key == QLatin1String("source") || key == QLatin1String("source_url") ||
                 key == QLatin1String("url"))
            front.source = unquoted(value);
        else if (key == QLatin1String("date") || key == QLatin1String("created"))
            front.date = unquoted(value);
        else if (key == QLatin1String("collection"))
            front.collection = unquoted(value);
        else if (key == QLatin1String("tags") && value.startsWith(u'[')) {
            // An inline list "[a, 'b']" is read between '[' and the last ']'. Without a closing
            // bracket, mid() gets a negative length and takes the rest of the value.
            for (const QString& tag :
                 value.mid(1, value.lastIndexOf(u']') - 1).split(u',', Qt::SkipEmptyParts))
                front.tags << unquoted(tag);
        } else if (key == QLatin1String("tags") && !value.isEmpty())
            for (const QString& tag : value.split(u',', Qt::SkipEmptyParts))
                front.tags << unquoted(tag);
    }
    return front;
}

// QTextDocument makes a whole HTML document; only the inside of its body is kept, or the whole
// output when no body is found.
QString markdownToHtml(const QString& markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    const QString html = document.toHtml();
    const QString body = htmltext::elementText(html, QStringLiteral("body"));
    return (body.isEmpty() ? html : body).trimmed();
}

// The error pointer is written on failure, so it must not be null then.
bool read(const QString& path, Note& note, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件：") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll() can fail after a successful open; that is reported as well.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("读取文件出错：") + file.errorString();
        return false;
    }
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString text = textdecoding::decode(bytes);
    const QString suffix = suffixOf(path);
    // The suffix alone decides the reader. Anything other than txt, md or markdown, htm included,
    // is read as a web page.
    if (suffix == QLatin1String("txt")) {
        note.content = text;
        note.plainText = true;
    } else if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown")) {
        readMarkdown(text, folder, note);
    } else {
        readHtml(text, folder, note);
    }
    // The title falls back to the file name up to its last suffix, so "a.b.md" gives "a.b".
    if (note.title.isEmpty())
        note.title = info.completeBaseName();
    if (!note.created.isValid())
        note.created = info.lastModified();
    // The update time is always the file's own modification time, whatever the page or front
    // matter says.
    note.updated = info.lastModified();
    // The key hashes the prefix "file\n" followed by the raw bytes. Two identical files at
    // different paths therefore get the same key.
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData("file\n");
    key.addData(bytes);
    note.key = QString::fromLatin1(key.result().toHex());
    note.origin = QDir::toNativeSeparators(path);
    return true;
}

} // namespace filenotes
