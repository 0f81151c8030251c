// SPDX-License-Identifier: MIT
#include "transfer/ExportJob.h"

#include "platform/clock/Clock.h"
#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/DataAccess.h"
#include "store/Logging.h"
#include "store/PictureStore.h"
#include "store/TransferStore.h"
#include "transfer/EnexReader.h"
#include "transfer/EnmlContent.h"
#include "transfer/HtmlText.h"
#include "transfer/PlainMarkdown.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Articles written by one step, read from the data file together.
constexpr qsizetype ArticlesPerStep = 100;

// New files are readable and writable by their owner only.
constexpr QFile::Permissions OwnerFile = QFile::ReadOwner | QFile::WriteOwner;
// Folders also need the owner's execute bit, or they could not be entered.
constexpr QFile::Permissions OwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A file error leaves the export with the reason.
struct WriteError
{
    // The text of the failure. start, exportArticle and finish catch it and pass it to
    // report_.fail.
    QString reason;
};

void makeFolder(const QString& path)
{
    // A folder that already exists is kept as it is, permissions included. Only the last folder of
    // the path is set to owner-only; any parents that mkpath makes keep the default mode.
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path))
        throw WriteError{QStringLiteral("无法建立文件夹 ") + QDir::toNativeSeparators(path)};
    QFile::setPermissions(path, OwnerFolder);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A new file is made for its owner only; one written over keeps its mode.
    // Written at once: no copy goes through the file object's buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered, OwnerFile))
        throw WriteError{
            QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString())};
    // A short write or a failed flush throws, so a partly written file counts as a failure rather
    // than as exported.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw WriteError{
            QStringLiteral("写入 %1 失败：%2").arg(QDir::toNativeSeparators(path), file.errorString())};
}

// A path relative to a page, each part percent-encoded.
QString relativeLink(const QStringList& parts)
{
    // Each part is encoded on its own, so a '/' inside a name becomes %2F and the slashes added by
    // join stay the only separators. For example, {"a b.files", "x.png"} gives
    // "a%20b.files/x.png".
    QStringList encoded;
    for (const QString& part : parts)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part));
    return encoded.join(u'/');
}

QString pictureSuffix(const QString& mimeType)
{
    // An unknown or empty type has no preferred suffix, and the file then ends in .bin.
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    return suffix.isEmpty() ? QStringLiteral("bin") : suffix;
}

// The article's text with its local picture references replaced through `links`.
QString withPictureLinks(const QString& content, const QHash<QString, QString>& links)
{
    // Every local reference to a digest in `links` is replaced by its relative link. A digest
    // without a link keeps its local reference.
    QString out = content;
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        out.replace(pictures::referenceTo(it.key()), it.value());
    return out;
}

QString yamlValue(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled first so the ones added before quotes are not doubled again. Line
    // breaks become spaces so each value stays on one line. For example, a"b\c becomes "a\"b\\c".
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")).replace(u'\n', u' ');
    return u'"' + escaped + u'"';
}

// Shared by every article page and the index page.
const char PageStyle[] =
    "body{max-width:46em;margin:2em auto;padding:0 1em;font-family:'Noto Sans CJK "
    "SC',sans-serif;line-height:1.6}"
    "pre{white-space:pre-wrap}img{max-width:100%}.meta{color:#666;font-size:90%}"
    "nav a{margin-right:1em}li{margin:.2em 0}.date{color:#888;margin-left:.6em;font-size:90%}";

} // namespace

// cleanPath drops a trailing slash and any dot parts, so the paths built later by appending '/'
// never hold a doubled separator.
ExportJob::ExportJob(const QString& folder, ExportFormat format, const ExportScope& scope)
    : folder_(QDir::cleanPath(folder)), format_(format), scope_(scope)
{
}

ExportJob::~ExportJob()
{
    // A job destroyed before finish commits discards the temporary ENEX output, and an existing
    // file at the target stays as it was.
    if (enexFile_)
        enexFile_->cancelWriting();
}

QString ExportJob::heading() const
{
    return QStringLiteral("导出到 ") + QDir::toNativeSeparators(folder_);
}

QString ExportJob::scopeName() const
{
    // Names come from names_, which start fills. Category "A" with sub-category "B" gives "A-B";
    // an id missing from names_ gives an empty part.
    if (scope_.subCategory != 0)
        return names_.value(scope_.category) + u'-' + names_.value(scope_.subCategory);
    if (scope_.category != 0)
        return names_.value(scope_.category);
    return QStringLiteral("Scrivora");
}

bool ExportJob::start()
{
    try {
        // The names, the ids in scope and the tags are read once here and kept for the whole job.
        // If reading fails, the job ends before any folder or file is made.
        DataAccess access;
        for (const BoardRow& row : CategoryStore::categories())
            names_.insert(row.id, row.name);
        for (const BoardRow& row : CategoryStore::subCategories())
            names_.insert(row.id, row.name);
        ids_ = TransferStore::articleIds(scope_.category, scope_.subCategory);
        tags_ = TransferStore::allTags();
    } catch (const std::exception& e) {
        report_.fail(QString(), QStringLiteral("读取数据文件失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    try {
        makeFolder(folder_);
        if (format_ == ExportFormat::Enex) {
            mainFile_ = folder_ + u'/' + safenames::safe(scopeName()) + QStringLiteral(".enex");
            enexFile_ = std::make_unique<QSaveFile>(mainFile_);
            // Checked before opening so that only a newly made file gets owner-only permissions; a
            // file written over keeps its mode, as in writeFile.
            const bool existed = QFileInfo::exists(mainFile_);
            if (!enexFile_->open(QIODevice::WriteOnly))
                throw WriteError{QStringLiteral("无法写入 %1：%2")
                                     .arg(QDir::toNativeSeparators(mainFile_), enexFile_->errorString())};
            if (!existed)
                enexFile_->setPermissions(OwnerFile);
            // The writer stays open across steps. Each writeEnex appends one <note>, and finish
            // closes en-export and commits.
            enex_ = std::make_unique<QXmlStreamWriter>(enexFile_.get());
            enex_->writeStartDocument();
            enex_->writeDTD(QStringLiteral(
                "<!DOCTYPE en-export SYSTEM \"http://xml.evernote.com/pub/evernote-export3.dtd\">"));
            enex_->writeStartElement(QStringLiteral("en-export"));
            enex_->writeAttribute(QStringLiteral("export-date"), enexTimeText(appclock::now()));
            enex_->writeAttribute(QStringLiteral("application"), QStringLiteral("Scrivora"));
        } else {
            // index.html is reserved in the top folder's name table, where folderFor claims
            // category folder names, so no category can take that name from finish.
            taken_[folder_].reserve(QStringLiteral("index.html"));
        }
    } catch (const WriteError& error) {
        report_.fail(QString(), error.reason);
        return false;
    }
    return true;
}

bool ExportJob::step()
{
    // Each call handles one batch of up to ArticlesPerStep ids; the caller repeats step until it
    // returns false. For example, 250 ids give three batches (0–99, 100–199, 200–249), and a
    // fourth call finishes.
    if (next_ < ids_.size()) {
        // A few articles share one opening of the data file and are read by one statement for
        // their rows and one for their files' names: an export only reads, and the header switch
        // and transaction of each operation, and the making of each statement, would otherwise
        // cost more than the reading itself.
        const qsizetype end = std::min(ids_.size(), next_ + ArticlesPerStep);
        try {
            DataAccess access;
            const QStringList batch = ids_.mid(next_, end - next_);
            const QHash<QString, QList<AttachmentRow>> files = AttachmentStore::listMany(batch);
            // An id whose row loadMany does not return is passed over, with no report entry.
            for (const ArticleRow& row : ArticleStore::loadMany(batch))
                exportArticle(row, files.value(row.id));
            next_ = end;
        } catch (const std::exception& e) {
            // A failed read becomes one failure for the whole batch. The batch is skipped, so the
            // job moves on instead of retrying it on every call.
            report_.fail(QString(), QStringLiteral("读取数据文件失败：") + QString::fromUtf8(e.what()));
            next_ = end;
        }
        return true;
    }
    // finished_ makes finish run once, even if step is called again after it has returned false.
    if (!finished_) {
        finished_ = true;
        finish();
    }
    return false;
}

void ExportJob::cancel()
{
    report_.cancelled = true;
    // The temporary ENEX output is dropped and enexFile_ cleared, so finish returns false without
    // committing. Files already written for the HTML or Markdown tree stay in place.
    if (enexFile_) {
        enexFile_->cancelWriting();
        enexFile_.reset();
    }
}

int ExportJob::percent() const
{
    // An empty scope reports 100 at once. After 150 of 400 articles the integer division gives 37.
    return ids_.isEmpty() ? 100 : int(next_ * 100 / ids_.size());
}

QString ExportJob::progressText() const
{
    return QStringLiteral("第 %1 / %2 篇文章（已导出 %3，失败 %4）")
        .arg(next_)
        .arg(ids_.size())
        .arg(report_.imported)
        .arg(report_.failed);
}

// A failure is recorded under the article's title and does not stop the batch; `imported` counts
// the articles that were exported.
void ExportJob::exportArticle(const ArticleRow& row, const QList<AttachmentRow>& attachments)
{
    try {
        if (format_ == ExportFormat::Enex)
            writeEnex(row, attachments);
        else
            writeTree(row, attachments);
        ++report_.imported;
    } catch (const WriteError& error) {
        report_.fail(row.title, error.reason);
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "export of" << row.id << "failed:" << e.what();
        report_.fail(row.title, QStringLiteral("读取数据文件失败：") + QString::fromUtf8(e.what()));
    }
}

QString ExportJob::folderFor(qint64 category, qint64 subCategory)
{
    // The key is, for example, "3/0" for a category folder and "3/7" for a sub-category folder;
    // each folder is claimed and made once.
    const QString key = QString::number(category) + u'/' + QString::number(subCategory);
    if (const auto found = folders_.constFind(key); found != folders_.cend())
        return *found;
    QString path;
    if (subCategory == 0) {
        // The category name is claimed in the table of the export folder, with a fallback when the
        // id has no name.
        path = folder_ + u'/' + taken_[folder_].claim(names_.value(category, QStringLiteral("未分类")));
    } else {
        // The recursion makes or finds the category folder first, so a sub-category folder is
        // always made inside it.
        const QString parent = folderFor(category, 0);
        path = parent + u'/' + taken_[parent].claim(names_.value(subCategory, QStringLiteral("未分类")));
    }
    makeFolder(path);
    folders_.insert(key, path);
    return path;
}

void ExportJob::writeTree(const ArticleRow& row, const QList<AttachmentRow>& attachments)
{
    const QString folder = folderFor(row.boardId, row.classId);
    // One claimed stem names the .html, .md and .files entries, so all three share the same name.
    // An empty title falls back to a fixed name.
    const QString stem = taken_[folder].claim(row.title.isEmpty() ? QStringLiteral("无标题") : row.title);
    const QString filesName = stem + QStringLiteral(".files");
    const QString filesFolder = folder + u'/' + filesName;
    safenames::Folder& inFiles = taken_[filesFolder];

    // Attachments first: a picture that is also an attachment is written once, under its name.
    QList<WrittenFile> files;
    for (const AttachmentRow& attachment : attachments) {
        // An attachment whose data cannot be read is skipped without a report.
        const auto data = AttachmentStore::rowData(row.id, attachment.id);
        if (!data)
            continue;
        // The .files folder is made only when there is a file to put in it.
        makeFolder(filesFolder);
        // The extension is the text after the last dot and goes through safenames::safe; the stem
        // is everything before that dot. "report.final.pdf" gives "report.final" and ".pdf", while
        // "README" gives no extension.
        const QString ext = attachment.fileName.section(u'.', -1);
        const bool hasExt = attachment.fileName.contains(u'.');
        const QString name =
            inFiles.claim(hasExt ? attachment.fileName.section(u'.', 0, -2) : attachment.fileName,
                          hasExt ? u'.' + safenames::safe(ext, QString()) : QString());
        writeFile(filesFolder + u'/' + name, *data);
        // The picture digest of the bytes is kept so that a picture in the text with the same
        // bytes links to this file instead of being written again.
        files.append({name, pictures::digestOf(*data)});
    }
    QHash<QString, QString> pictureLinks;
    if (!row.content.isEmpty())
        for (const QString& digest : pictures::digestsIn(row.content)) {
            QString name;
            // When several attachments share the same bytes, the last one wins.
            for (const WrittenFile& file : files)
                if (file.digest == digest)
                    name = file.name;
            if (name.isEmpty()) {
                const auto picture = PictureStore::get(digest);
                if (!picture)
                    continue;
                makeFolder(filesFolder);
                // A picture that is not an attachment is named by the first 16 characters of its
                // digest, with a suffix taken from its MIME type.
                name = inFiles.claim(digest.left(16), u'.' + pictureSuffix(picture->mimeType));
                writeFile(filesFolder + u'/' + name, picture->data);
            }
            // The page sits beside the .files folder, so "<stem>.files/<name>" is enough as a
            // link.
            pictureLinks.insert(digest, relativeLink({filesName, name}));
        }

    // The plain-or-HTML test runs on the stored text, before links replace the picture references.
    const bool plain = !enml::isHtml(row.content);
    const QString content = withPictureLinks(row.content, pictureLinks);
    const QStringList tags = tags_.value(row.id);
    QString attachmentsHtml, attachmentsMd;
    if (!files.isEmpty()) {
        // The comment markers mark off the attachment list, as they do the content, in both the
        // HTML and the Markdown output.
        attachmentsHtml = QStringLiteral("<!--scrivora:attachments--><h2>附件</h2><ul>");
        attachmentsMd = QStringLiteral("\n\n<!--scrivora:attachments-->\n## 附件\n\n");
        for (const WrittenFile& file : files) {
            const QString link = relativeLink({filesName, file.name});
            attachmentsHtml +=
                QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(link, htmltext::escape(file.name));
            attachmentsMd += QStringLiteral("- [%1](%2)\n").arg(file.name, link);
        }
        attachmentsHtml += QStringLiteral("</ul><!--/scrivora:attachments-->");
        attachmentsMd += QStringLiteral("<!--/scrivora:attachments-->\n");
    }

    if (format_ == ExportFormat::Html) {
        // Pages lie one folder below the export root for a category and two for a sub-category, so
        // the link back is "../index.html" or "../../index.html".
        const int depth = row.classId != 0 ? 2 : 1;
        QString page =
            QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n");
        page += QStringLiteral("<title>%1</title>\n").arg(htmltext::escape(row.title));
        const auto meta = [&](const char* name, const QString& value) {
            if (!value.isEmpty())
                page += QStringLiteral("<meta name=\"%1\" content=\"%2\">\n")
                            .arg(QLatin1String(name), htmltext::escape(value));
        };
        meta("generator", QStringLiteral("Scrivora"));
        meta("author", row.author);
        meta("source", row.derivation);
        meta("collection", row.collection);
        meta("date", row.dateAndTime);
        meta("keywords", tags.join(QStringLiteral(", ")));
        page += QStringLiteral("<style>%1</style></head><body>\n").arg(QLatin1String(PageStyle));
        page += QStringLiteral("<nav><a href=\"%1index.html\">目录</a></nav>\n")
                    .arg(QStringLiteral("../").repeated(depth));
        page += QStringLiteral("<h1>%1</h1>\n<p class=\"meta\">").arg(htmltext::escape(row.title));
        QStringList facts;
        if (!row.author.isEmpty())
            facts << QStringLiteral("作者：") + htmltext::escape(row.author);
        if (!row.derivation.isEmpty())
            facts << QStringLiteral("来源：<a href=\"%1\">%1</a>").arg(htmltext::escape(row.derivation));
        facts << htmltext::escape(row.dateAndTime);
        page += facts.join(QStringLiteral(" · ")) + QStringLiteral("</p>\n");
        // Plain text is escaped inside <pre>, and the marker is tagged "plain" so the two kinds of
        // content can be told apart in the page.
        if (plain)
            page += QStringLiteral("<!--scrivora:content plain--><pre>") + htmltext::escape(content) +
                    QStringLiteral("</pre><!--/scrivora:content-->\n");
        else
            page += QStringLiteral("<!--scrivora:content-->") + content +
                    QStringLiteral("<!--/scrivora:content-->\n");
        page += attachmentsHtml + QStringLiteral("\n</body></html>\n");
        writeFile(folder + u'/' + stem + QStringLiteral(".html"), page.toUtf8());
        // The link from the index to this folder is worked out once per folder. For example,
        // folder_/A/B gives "A/B/", each part percent-encoded.
        QString& folderLink = folderLinks_[folder];
        if (folderLink.isEmpty())
            folderLink = relativeLink(QDir(folder_).relativeFilePath(folder).split(u'/')) + u'/';
        // Only the HTML format fills the index. The Markdown file below is written for every tree
        // format, so an HTML export holds both files.
        index_.append({names_.value(row.boardId), row.classId ? names_.value(row.classId) : QString(),
                       row.title, row.dateAndTime,
                       folderLink + relativeLink({stem + QStringLiteral(".html")})});
    }

    // YAML front matter: the title is always written, while author, source, collection and tags
    // only appear when present; the date is written unquoted.
    QString markdown = QStringLiteral("---\n");
    markdown += QStringLiteral("title: %1\n").arg(yamlValue(row.title));
    if (!row.author.isEmpty())
        markdown += QStringLiteral("author: %1\n").arg(yamlValue(row.author));
    if (!row.derivation.isEmpty())
        markdown += QStringLiteral("source: %1\n").arg(yamlValue(row.derivation));
    if (!row.collection.isEmpty())
        markdown += QStringLiteral("collection: %1\n").arg(yamlValue(row.collection));
    markdown += QStringLiteral("date: %1\n").arg(row.dateAndTime);
    if (!tags.isEmpty()) {
        QStringList quoted;
        for (const QString& tag : tags)
            quoted << yamlValue(tag);
        markdown += QStringLiteral("tags: [%1]\n").arg(quoted.join(QStringLiteral(", ")));
    }
    markdown += QStringLiteral("---\n\n");
    if (plain) {
        // HTML text is converted to Markdown through QTextDocument, with picture links already
        // made relative.
        markdown += plainmarkdown::fromPlainText(content);
    } else {
        QTextDocument document;
        document.setHtml(content);
        markdown += document.toMarkdown();
    }
    markdown += attachmentsMd;
    writeFile(folder + u'/' + stem + QStringLiteral(".md"), markdown.toUtf8());
}

void ExportJob::writeEnex(const ArticleRow& row, const QList<AttachmentRow>& attachments)
{
    // Without a writer, for example when this job does not write ENEX, nothing is written.
    if (!enex_)
        return;
    // The files of the note: each attachment, then each picture that is no attachment.
    struct Resource
    {
        QByteArray data;
        QString mimeType, fileName;
        bool pictureOnly = false;
    };
    QList<Resource> resources;
    QHash<QString, enml::Resource> byName, byDigest;
    QMimeDatabase mimes;
    for (const AttachmentRow& attachment : attachments) {
        auto data = AttachmentStore::rowData(row.id, attachment.id);
        if (!data)
            continue;
        // The type is judged from the file name and from the bytes together.
        const QString mime = mimes.mimeTypeForFileNameAndData(attachment.fileName, *data).name();
        // The lower-case hex MD5 is the value that the <en-media> hash attributes carry.
        const enml::Resource entry{
            QString::fromLatin1(QCryptographicHash::hash(*data, QCryptographicHash::Md5).toHex()), mime};
        byName.insert(attachment.fileName, entry);
        // Only images are also keyed by picture digest. A picture reference in the text then
        // resolves to the attachment, and the loop below does not add its bytes a second time.
        if (mime.startsWith(QLatin1String("image/")))
            byDigest.insert(pictures::digestOf(*data), entry);
        resources.append({std::move(*data), mime, attachment.fileName, false});
    }
    for (const QString& digest : pictures::digestsIn(row.content)) {
        if (byDigest.contains(digest))
            continue;
        auto picture = PictureStore::get(digest);
        if (!picture)
            continue;
        byDigest.insert(
            digest,
            {QString::fromLatin1(QCryptographicHash::hash(picture->data, QCryptographicHash::Md5).toHex()),
             picture->mimeType});
        // A picture that is not attached is named from its digest and marked picture-only in
        // application-data, which keeps it apart from real attachments.
        resources.append({std::move(picture->data), picture->mimeType,
                          digest.left(16) + u'.' + pictureSuffix(picture->mimeType), true});
    }
    // Times of the data file are local; ENEX keeps them in UTC.
    const QDateTime time = QDateTime::fromString(row.dateAndTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QXmlStreamWriter& xml = *enex_;
    xml.writeStartElement(QStringLiteral("note"));
    xml.writeTextElement(QStringLiteral("title"), row.title);
    xml.writeStartElement(QStringLiteral("content"));
    // The same plain test as in writeTree decides whether the text is wrapped as <pre>.
    xml.writeCDATA(enml::fromStored(row.content, !enml::isHtml(row.content), byDigest, byName));
    xml.writeEndElement();
    if (time.isValid()) {
        xml.writeTextElement(QStringLiteral("created"), enexTimeText(time));
        xml.writeTextElement(QStringLiteral("updated"), enexTimeText(time));
    }
    for (const QString& tag : tags_.value(row.id))
        xml.writeTextElement(QStringLiteral("tag"), tag);
    xml.writeStartElement(QStringLiteral("note-attributes"));
    if (!row.author.isEmpty())
        xml.writeTextElement(QStringLiteral("author"), row.author);
    if (!row.derivation.isEmpty())
        xml.writeTextElement(QStringLiteral("source-url"), row.derivation);
    // Values with no ENEX element of their own are kept as application-data under a key; an empty
    // value writes nothing.
    const auto appData = [&](const char* key, const QString& value) {
        if (value.isEmpty())
            return;
        xml.writeStartElement(QStringLiteral("application-data"));
        xml.writeAttribute(QStringLiteral("key"), QLatin1String(key));
        xml.writeCharacters(value);
        xml.writeEndElement();
    };
    appData("scrivora.collection", row.collection);
    appData("scrivora.category", names_.value(row.boardId));
    appData("scrivora.subcategory", row.classId ? names_.value(row.classId) : QString());
    xml.writeEndElement();
    for (const Resource& resource : resources) {
        xml.writeStartElement(QStringLiteral("resource"));
        xml.writeStartElement(QStringLiteral("data"));
        xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        // Encoded in lines, so no second copy of a large file is made at once.
        constexpr qsizetype Line = 57 * 1024;
        for (qsizetype at = 0; at < resource.data.size(); at += Line) {
            xml.writeCharacters(QString::fromLatin1(resource.data.mid(at, Line).toBase64()));
            xml.writeCharacters(QStringLiteral("\n"));
        }
        xml.writeEndElement();
        xml.writeTextElement(QStringLiteral("mime"), resource.mimeType);
        xml.writeStartElement(QStringLiteral("resource-attributes"));
        xml.writeTextElement(QStringLiteral("file-name"), resource.fileName);
        if (resource.pictureOnly) {
            xml.writeStartElement(QStringLiteral("application-data"));
            xml.writeAttribute(QStringLiteral("key"), QStringLiteral("scrivora.picture-only"));
            xml.writeCharacters(QStringLiteral("1"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // Writer errors are checked after each note, so a failure is reported against the article that
    // hit it.
    if (xml.hasError())
        throw WriteError{QStringLiteral("写入 %1 失败：%2")
                             .arg(QDir::toNativeSeparators(mainFile_), enexFile_->errorString())};
}

bool ExportJob::finish()
{
    if (format_ == ExportFormat::Enex) {
        // After cancel, enexFile_ is gone and nothing is committed.
        if (!enex_ || !enexFile_)
            return false;
        enex_->writeEndElement();
        enex_->writeEndDocument();
        // commit replaces the target only when writing succeeded; if it fails, the temporary
        // output is dropped.
        if (enex_->hasError() || !enexFile_->commit()) {
            report_.fail(QDir::toNativeSeparators(mainFile_),
                         QStringLiteral("写入失败：") + enexFile_->errorString());
            return false;
        }
        enexFile_.reset();
        return true;
    }
    // Only the HTML tree has an index page; Markdown needs nothing more.
    if (format_ != ExportFormat::Html)
        return true;
    // The index: categories, their sub-categories, the articles of each, newest first.
    std::stable_sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) {
        if (a.category != b.category)
            return a.category < b.category;
        if (a.subCategory != b.subCategory)
            return a.subCategory < b.subCategory;
        return a.date > b.date;
    });
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                                  "<!--scrivora:index--><title>Scrivora 文章目录</title>\n");
    page += QStringLiteral("<style>%1</style></head><body>\n<h1>Scrivora 文章目录</h1>\n")
                .arg(QLatin1String(PageStyle));
    page += QStringLiteral("<p class=\"meta\">共 %1 篇文章，导出于 %2</p>\n")
                .arg(index_.size())
                .arg(appclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    QString category, subCategory;
    bool open = false;
    for (const IndexEntry& entry : index_) {
        if (!open || entry.category != category) {
            if (open)
                page += QStringLiteral("</ul>\n");
            page += QStringLiteral("<h2>%1</h2>\n").arg(htmltext::escape(entry.category));
            category = entry.category;
            // A value that no real sub-category name should hold, so the first entry of each new
            // category always opens a new list, even when its sub-category name is empty.
            subCategory = QStringLiteral("\x01");
            open = false;
        }
        if (!open || entry.subCategory != subCategory) {
            if (open)
                page += QStringLiteral("</ul>\n");
            if (!entry.subCategory.isEmpty())
                page += QStringLiteral("<h3>%1</h3>\n").arg(htmltext::escape(entry.subCategory));
            page += QStringLiteral("<ul>\n");
            subCategory = entry.subCategory;
            open = true;
        }
        page += QStringLiteral("<li><a href=\"%1\">%2</a><span class=\"date\">%3</span></li>\n")
                    .arg(entry.page, htmltext::escape(entry.title), htmltext::escape(entry.date));
    }
    if (open)
        page += QStringLiteral("</ul>\n");
    page += QStringLiteral("</body></html>\n");
    // The index goes in the export root, where start reserved its name.
    mainFile_ = folder_ + QStringLiteral("/index.html");
    try {
        writeFile(mainFile_, page.toUtf8());
    } catch (const WriteError& error) {
        report_.fail(QString(), error.reason);
        return false;
    }
    return true;
}
