// SPDX-License-Identifier: MIT
#include "transfer/NoteWriter.h"

#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "store/AttachmentStore.h"
#include "store/Global.h"
#include "store/PictureStore.h"
#include "transfer/EnmlContent.h"
#include "transfer/HtmlText.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>

namespace notewriter {

namespace {

// Counts Unicode code points, not UTF-16 units, so a character written as a surrogate pair counts
// once and is never split; a text of exactly `length` code points comes back unchanged.
QString cutToCharacters(const QString& text, int length)
{
    const QList<uint> ucs4 = text.toUcs4();
    if (ucs4.size() <= length)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), length);
}

// The name as a category row keeps it; empty with `problem` set when it cannot be one.
QString storedName(const QString& rawName, QString& problem)
{
    // The check runs on the name as ChkStr returns it, so what is refused or cut is what the row
    // would hold; a refused name yields an empty string, never a cut one.
    const QString name = Global::Lib().ChkStr(rawName);
    problem = categoryNameProblem(name);
    return problem.isEmpty() ? cutToCharacters(name, CategoryNameLength) : QString();
}

// A file name the attachment columns hold, distinct within the article (any letter case).
QString attachmentName(const NoteFile& file, int index, QSet<QString>& taken)
{
    QString name = file.fileName;
    // Both kinds of slash become '_'. A name still blank after that is built from the file's
    // 1-based position and the suffix the MIME database prefers for its type.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    if (name.trimmed().isEmpty()) {
        const QString suffix = QMimeDatabase().mimeTypeForName(file.mimeType).preferredSuffix();
        name =
            QStringLiteral("附件%1").arg(index + 1) + (suffix.isEmpty() ? QString() : QString(u'.' + suffix));
    }
    QString ext = Global::Lib().GetFileExt(name);
    // An extension longer than the store allows is not split off: it stays in the base and is cut
    // along with it.
    if (ext.size() > AttachmentStore::MaxFileExtLength)
        ext.clear();
    QString base = name.left(name.size() - ext.size());
    // The base is cut to 8 characters fewer than the store's file-name limit, minus the
    // extension's length, counted in code points.
    base = cutToCharacters(base, AttachmentStore::MaxFileNameLength - 8 - int(ext.size()));
    QString candidate = base + ext;
    // Duplicates are found case-insensitively across all files of the note: a second name
    // differing only in letter case gets " (2)" between base and extension, a third " (3)".
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n) + ext;
    taken.insert(candidate.toLower());
    return candidate;
}

QString storedDate(const Note& note)
{
    // The creation time wins over the update time. With neither valid, the current time from
    // appclock is used; a stored note time is written in local time.
    QDateTime time = note.created.isValid() ? note.created : note.updated;
    if (!time.isValid())
        return appclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Refuses a blank or all-whitespace name and any name containing *, [ or ]; the message quotes the
// name as it was passed.
QString categoryNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("类别名称为空");
    if (name.contains(u'*') || name.contains(u'[') || name.contains(u']'))
        return QStringLiteral("类别名称“%1”含有不允许的字符 *、[ 或 ]，请改名后再导入").arg(name);
    return {};
}

QString fittedTitle(const QString& title)
{
    return cutToCharacters(title, TitleLength);
}

PreparedNote prepare(const Note& note, const Destination& destination)
{
    // An empty destination category falls back to a fixed default name. A refused category or
    // sub-category returns at once with `refusal` set and no files or text prepared, so the caller
    // must check `refusal` before storing.
    PreparedNote prepared;
    articles::ImportedArticle& article = prepared.article;
    article.key = note.key;
    article.category = storedName(
        destination.category.isEmpty() ? QStringLiteral("导入") : destination.category, prepared.refusal);
    if (!prepared.refusal.isEmpty())
        return prepared;
    if (!destination.subCategory.isEmpty()) {
        article.subCategory = storedName(destination.subCategory, prepared.refusal);
        if (!prepared.refusal.isEmpty())
            return prepared;
    }

    // The MD5 of a file is what an <en-media> element names it by; only a text with such
    // elements needs it.
    const bool namesFiles = note.enml && note.content.contains(QLatin1String("<en-media"));
    // Keyed by the lower-case hex MD5 of the data. Two files with equal bytes share one key, and
    // the later entry replaces the earlier.
    QHash<QString, enml::Media> media;
    QSet<QString> taken;
    for (int i = 0; i < note.files.size(); ++i) {
        const NoteFile& file = note.files[i];
        articles::ImportedFile stored;
        stored.data = file.data;
        stored.mimeType = file.mimeType;
        enml::Media entry;
        entry.mimeType = file.mimeType;
        // Only image MIME types get a picture digest, and the stored file and the media entry get
        // the same value.
        if (file.mimeType.startsWith(QLatin1String("image/")))
            stored.pictureDigest = entry.pictureDigest = pictures::digestOf(file.data);
        // A picture-only file gets no name or extension but still takes its index. A later unnamed
        // file may therefore be numbered 3 although only two attachments exist.
        if (!file.pictureOnly) {
            stored.fileName = entry.fileName = attachmentName(file, i, taken);
            stored.fileExt = Global::Lib().GetFileExt(stored.fileName);
        }
        if (namesFiles)
            media.insert(
                QString::fromLatin1(QCryptographicHash::hash(file.data, QCryptographicHash::Md5).toHex()),
                entry);
        // Every file counts toward the weight, picture-only ones included.
        prepared.bytes += file.data.size();
        article.files.append(std::move(stored));
    }

    QString content = note.content;
    bool plain = note.plainText;
    if (note.enml) {
        // enml::toStored decides whether the result is plain text. Hashes the text names that
        // match no file are reported as problems, and the note is still stored.
        const enml::Stored stored = enml::toStored(note.content, media);
        content = stored.content;
        plain = stored.plainText;
        for (const QString& hash : stored.missing)
            prepared.problems << QStringLiteral("正文引用的附件（MD5 %1）不在笔记中").arg(hash);
    }
    // A blank title becomes a fixed placeholder. When the cut changes the title, the whole title
    // is put at the top of the text, as a line and a blank line or as a marked HTML paragraph with
    // the title escaped. A 60-character title thus keeps 50 in the title field and all 60 in the
    // body.
    const QString title = note.title.trimmed().isEmpty() ? QStringLiteral("无标题") : note.title.trimmed();
    article.title = fittedTitle(title);
    if (article.title != title)
        content = plain
                      ? QString(title + QStringLiteral("\n\n") + content)
                      : QString(QStringLiteral("<p data-scrivora-title>%1</p>").arg(htmltext::escape(title)) +
                                content);
    article.content = content;
    // Author, source and collection are cut to 200 characters each; tags pass through as they are.
    article.author = cutToCharacters(note.author, 200);
    article.derivation = cutToCharacters(note.source, 200);
    article.collection = cutToCharacters(note.collection, 200);
    article.dateAndTime = storedDate(note);
    article.tags = note.tags;
    return prepared;
}

} // namespace notewriter
