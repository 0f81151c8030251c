// SPDX-License-Identifier: MIT
#include "transfer/NoteWriter.h"

#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/DataAccess.h"
#include "store/Global.h"
#include "store/Logging.h"
#include "store/PictureStore.h"
#include "store/TransferStore.h"
#include "transfer/EnmlContent.h"
#include "transfer/HtmlText.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>

namespace notewriter {

namespace {

// A note that cannot be stored, with the reason for the report.
struct Refusal
{
    QString reason;
};

QString cutToCharacters(const QString& text, int length)
{
    const QList<uint> ucs4 = text.toUcs4();
    if (ucs4.size() <= length)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), length);
}

qint64 categoryNamed(const QString& rawName)
{
    const QString name = Global::Lib().ChkStr(rawName);
    if (const QString problem = categoryNameProblem(name); !problem.isEmpty())
        throw Refusal{problem};
    const QString fitted = cutToCharacters(name, CategoryNameLength);
    if (const qint64 id = CategoryStore::categoryId(fitted))
        return id;
    if (const auto row = CategoryStore::addCategory(fitted))
        return row->id;
    throw Refusal{QStringLiteral("无法建立类别“%1”").arg(fitted)};
}

qint64 subCategoryNamed(qint64 parent, const QString& rawName)
{
    const QString name = Global::Lib().ChkStr(rawName);
    if (const QString problem = categoryNameProblem(name); !problem.isEmpty())
        throw Refusal{problem};
    const QString fitted = cutToCharacters(name, CategoryNameLength);
    if (const qint64 id = CategoryStore::subCategoryIdIn(fitted, parent))
        return id;
    if (const auto row = CategoryStore::addSubCategory(parent, fitted))
        return row->id;
    throw Refusal{QStringLiteral("无法建立子类“%1”").arg(fitted)};
}

// A file name the attachment columns hold, distinct within the article (any letter case).
QString attachmentName(const NoteFile& file, int index, QSet<QString>& taken)
{
    QString name = file.fileName;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    if (name.trimmed().isEmpty()) {
        const QString suffix = QMimeDatabase().mimeTypeForName(file.mimeType).preferredSuffix();
        name =
            QStringLiteral("附件%1").arg(index + 1) + (suffix.isEmpty() ? QString() : QString(u'.' + suffix));
    }
    QString ext = Global::Lib().GetFileExt(name);
    if (ext.size() > AttachmentStore::MaxFileExtLength)
        ext.clear();
    QString base = name.left(name.size() - ext.size());
    base = cutToCharacters(base, AttachmentStore::MaxFileNameLength - 8 - int(ext.size()));
    QString candidate = base + ext;
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n) + ext;
    taken.insert(candidate.toLower());
    return candidate;
}

QString storedDate(const Note& note)
{
    QDateTime time = note.created.isValid() ? note.created : note.updated;
    if (!time.isValid())
        return {};
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString newArticleId()
{
    for (;;) {
        const QString id = Global::Lib().RanID();
        if (!ArticleStore::load(id))
            return id;
    }
}

} // namespace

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

WriteOutcome write(const Note& note, const Destination& destination)
{
    WriteOutcome outcome;
    try {
        DataAccess access;
        if (const auto present = TransferStore::importedArticle(note.key)) {
            outcome.kind = WriteOutcome::Kind::Skipped;
            outcome.articleId = *present;
            return outcome;
        }
        ArticleFields fields;
        fields.boardId =
            categoryNamed(destination.category.isEmpty() ? QStringLiteral("导入") : destination.category);
        if (!destination.subCategory.isEmpty())
            fields.classId = subCategoryNamed(fields.boardId, destination.subCategory);
        const QString id = newArticleId();
        const ArticleBoard board{fields.boardId, fields.classId};

        QHash<QString, enml::Media> media;
        QSet<QString> taken;
        for (int i = 0; i < note.files.size(); ++i) {
            const NoteFile& file = note.files[i];
            enml::Media entry;
            entry.mimeType = file.mimeType;
            if (file.mimeType.startsWith(QLatin1String("image/")))
                entry.pictureDigest = PictureStore::put(file.data, file.mimeType);
            if (!file.pictureOnly) {
                entry.fileName = attachmentName(file, i, taken);
                AttachmentStore::append(id, board, entry.fileName, Global::Lib().GetFileExt(entry.fileName),
                                        file.data);
            }
            media.insert(
                QString::fromLatin1(QCryptographicHash::hash(file.data, QCryptographicHash::Md5).toHex()),
                entry);
        }

        QString content = note.content;
        bool plain = note.plainText;
        if (note.enml) {
            const enml::Stored stored = enml::toStored(note.content, media);
            content = stored.content;
            plain = stored.plainText;
            for (const QString& hash : stored.missing)
                outcome.problems << QStringLiteral("正文引用的附件（MD5 %1）不在笔记中").arg(hash);
        }
        const QString title =
            note.title.trimmed().isEmpty() ? QStringLiteral("无标题") : note.title.trimmed();
        fields.title = fittedTitle(title);
        if (fields.title != title)
            content =
                plain ? QString(title + QStringLiteral("\n\n") + content)
                      : QString(QStringLiteral("<p data-scrivora-title>%1</p>").arg(htmltext::escape(title)) +
                                content);
        fields.content = content;
        fields.author = cutToCharacters(note.author, 200);
        fields.derivation = cutToCharacters(note.source, 200);
        fields.collection = cutToCharacters(note.collection, 200);
        fields.dateAndTime = storedDate(note);
        if (fields.dateAndTime.isEmpty())
            fields.dateAndTime = appclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!ArticleStore::add(id, fields))
            throw Refusal{QStringLiteral("文章编号 %1 已被占用").arg(id)};
        if (!note.tags.isEmpty())
            TransferStore::setTags(id, note.tags);
        TransferStore::recordImport(note.key, id);
        outcome.kind = WriteOutcome::Kind::Imported;
        outcome.articleId = id;
    } catch (const Refusal& refusal) {
        outcome = {};
        outcome.reason = refusal.reason;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "import of" << note.origin << "failed:" << e.what();
        outcome = {};
        outcome.reason = QStringLiteral("写入数据文件失败：") + QString::fromUtf8(e.what());
    }
    return outcome;
}

} // namespace notewriter
