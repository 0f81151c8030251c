// SPDX-License-Identifier: MIT
#include "usecases/ImportUseCases.h"

#include "platform/clock/Clock.h"
#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/DataAccess.h"
#include "store/Logging.h"
#include "store/PictureStore.h"
#include "store/TransferStore.h"
#include "usecases/CleanText.h"

#include <stdexcept>

namespace articles {

namespace {

// An article that cannot be stored, refused before anything of it is written.
struct Refusal
{
    QString reason;
};

qint64 categoryNamed(const QString& name)
{
    if (const qint64 id = CategoryStore::categoryId(name))
        return id;
    if (const auto row = CategoryStore::addCategory(name))
        return row->id;
    throw Refusal{QStringLiteral("无法建立类别“%1”").arg(name)};
}

qint64 subCategoryNamed(qint64 parent, const QString& name)
{
    if (const qint64 id = CategoryStore::subCategoryIdIn(name, parent))
        return id;
    if (const auto row = CategoryStore::addSubCategory(parent, name))
        return row->id;
    throw Refusal{QStringLiteral("无法建立子类“%1”").arg(name)};
}

// One article inside the group's transaction. The data of its files is moved out of `article`.
ImportOutcome addOne(ImportedArticle& article, ImportIds& ids)
{
    ImportOutcome outcome;
    if (const auto present = TransferStore::importedArticle(article.key)) {
        outcome.kind = ImportOutcome::Kind::Skipped;
        outcome.articleId = *present;
        return outcome;
    }
    ArticleFields fields;
    fields.boardId = categoryNamed(article.category);
    if (!article.subCategory.isEmpty())
        fields.classId = subCategoryNamed(fields.boardId, article.subCategory);
    fields.title = article.title;
    fields.content = article.content;
    fields.author = article.author;
    fields.collection = article.collection;
    fields.derivation = article.derivation;
    fields.dateAndTime = article.dateAndTime;
    // An ID stored since its second was looked at (an article saved meanwhile) is passed over.
    QString id = ids.next();
    while (!ArticleStore::add(id, fields))
        id = ids.next();
    const ArticleBoard board{fields.boardId, fields.classId};
    for (ImportedFile& file : article.files) {
        if (!file.pictureDigest.isEmpty())
            PictureStore::put(file.pictureDigest, file.data, file.mimeType);
        if (!file.fileName.isEmpty())
            AttachmentStore::append(id, board, file.fileName, file.fileExt, std::move(file.data));
    }
    if (!article.tags.isEmpty())
        TransferStore::setTags(id, article.tags);
    TransferStore::recordImport(article.key, id);
    outcome.kind = ImportOutcome::Kind::Imported;
    outcome.articleId = id;
    return outcome;
}

// The article alone in its own transaction; a refusal or a failure leaves nothing of it.
ImportOutcome addAlone(ImportedArticle article, ImportIds& ids)
{
    try {
        DataAccess operation;
        return addOne(article, ids);
    } catch (const Refusal& refusal) {
        return {ImportOutcome::Kind::Failed, QString(), refusal.reason};
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "import of" << article.title << "failed:" << e.what();
        return {ImportOutcome::Kind::Failed, QString(),
                QStringLiteral("写入数据文件失败：") + QString::fromUtf8(e.what())};
    }
}

} // namespace

QString ImportIds::next()
{
    for (;;) {
        while (suffix_ <= 99) {
            QString id = prefix_ + QString::number(suffix_++);
            if (!taken_.contains(id))
                return id;
        }
        // A second the clock has reached since, else the one before all those used so far: a
        // second is looked at once, and the seconds before the import are not written by anyone
        // else (not without turning the clock back).
        const QDateTime now = appclock::now();
        const QDateTime second = now.addMSecs(-now.time().msec());
        moveTo(newest_.isNull() || second > newest_ ? second : oldest_.addSecs(-1));
    }
}

void ImportIds::moveTo(const QDateTime& second)
{
    if (newest_.isNull() || second > newest_)
        newest_ = second;
    if (oldest_.isNull() || second < oldest_)
        oldest_ = second;
    prefix_ = second.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QStringList stored =
        ArticleStore::idsBetween(prefix_ + QStringLiteral("10"), prefix_ + QStringLiteral("99"));
    taken_ = QSet<QString>(stored.cbegin(), stored.cend());
    suffix_ = 10;
}

QList<ImportOutcome> addImported(QList<ImportedArticle> group)
{
    ImportIds ids;
    return addImported(std::move(group), ids);
}

QList<ImportOutcome> addImported(QList<ImportedArticle> group, ImportIds& ids)
{
    if (group.size() == 1)
        return {addAlone(std::move(group.front()), ids)};
    QList<ImportOutcome> outcomes;
    try {
        // The group keeps its file data until it is stored, so that it can be stored again one by
        // one when the transaction is taken back.
        QList<ImportedArticle> work = group;
        DataAccess operation;
        ArticleStore::indexAddedTogether();
        for (ImportedArticle& article : work)
            outcomes.append(addOne(article, ids));
        return outcomes;
    } catch (const Refusal&) {
    } catch (const std::exception& e) {
        qCInfo(lcStore) << "an import group was taken back; its articles are stored one by one:" << e.what();
    }
    outcomes.clear();
    for (ImportedArticle& article : group)
        outcomes.append(addAlone(std::move(article), ids));
    return outcomes;
}

} // namespace articles
