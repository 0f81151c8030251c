// SPDX-License-Identifier: MIT
#include "usecases/ImportUseCases.h"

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

QString newArticleId()
{
    for (;;) {
        const QString id = Global::Lib().RanID();
        if (!ArticleStore::load(id))
            return id;
    }
}

// One article inside the group's transaction. The data of its files is moved out of `article`.
ImportOutcome addOne(ImportedArticle& article)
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
    const QString id = newArticleId();
    const ArticleBoard board{fields.boardId, fields.classId};
    for (ImportedFile& file : article.files) {
        if (!file.pictureDigest.isEmpty())
            PictureStore::put(file.pictureDigest, file.data, file.mimeType);
        if (!file.fileName.isEmpty())
            AttachmentStore::append(id, board, file.fileName, file.fileExt, std::move(file.data));
    }
    fields.title = article.title;
    fields.content = article.content;
    fields.author = article.author;
    fields.collection = article.collection;
    fields.derivation = article.derivation;
    fields.dateAndTime = article.dateAndTime;
    if (!ArticleStore::add(id, fields))
        throw Refusal{QStringLiteral("文章编号 %1 已被占用").arg(id)};
    if (!article.tags.isEmpty())
        TransferStore::setTags(id, article.tags);
    TransferStore::recordImport(article.key, id);
    outcome.kind = ImportOutcome::Kind::Imported;
    outcome.articleId = id;
    return outcome;
}

// The article alone in its own transaction; a refusal or a failure leaves nothing of it.
ImportOutcome addAlone(ImportedArticle article)
{
    try {
        DataAccess operation;
        return addOne(article);
    } catch (const Refusal& refusal) {
        return {ImportOutcome::Kind::Failed, QString(), refusal.reason};
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "import of" << article.title << "failed:" << e.what();
        return {ImportOutcome::Kind::Failed, QString(),
                QStringLiteral("写入数据文件失败：") + QString::fromUtf8(e.what())};
    }
}

} // namespace

QList<ImportOutcome> addImported(QList<ImportedArticle> group)
{
    if (group.size() == 1)
        return {addAlone(std::move(group.front()))};
    QList<ImportOutcome> outcomes;
    try {
        // The group keeps its file data until it is stored, so that it can be stored again one by
        // one when the transaction is taken back.
        QList<ImportedArticle> work = group;
        DataAccess operation;
        for (ImportedArticle& article : work)
            outcomes.append(addOne(article));
        return outcomes;
    } catch (const Refusal&) {
    } catch (const std::exception& e) {
        qCInfo(lcStore) << "an import group was taken back; its articles are stored one by one:" << e.what();
    }
    outcomes.clear();
    for (ImportedArticle& article : group)
        outcomes.append(addAlone(std::move(article)));
    return outcomes;
}

} // namespace articles
