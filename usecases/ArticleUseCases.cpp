// SPDX-License-Identifier: MIT
#include "usecases/ArticleUseCases.h"

#include "platform/clock/Clock.h"
#include "store/ArticleStore.h"
#include "store/DataAccess.h"
#include "usecases/CleanText.h"

namespace articles {

namespace {

using usecases::cleanContent;
using usecases::cleanName;

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? article::Unknown : text;
}

// The category and sub-category named, as stored IDs (0 for a name no row has).
void fileUnder(ArticleFields& fields, const QString& category, const QString& subCategory)
{
    fields.boardId = CategoryStore::categoryId(cleanName(category));
    // Without a category there is no sub-category: Type=0 would find a category of that name.
    fields.classId =
        fields.boardId == 0 ? 0 : CategoryStore::subCategoryIdIn(cleanName(subCategory), fields.boardId);
}

std::optional<SavedArticle> saved(const QString& id, const std::optional<ArticleChange>& change)
{
    if (!change)
        return std::nullopt;
    return SavedArticle{
        id, change->oldBoardId, change->oldClassId, change->boardId, change->classId, change->counts};
}

} // namespace

std::optional<SavedArticle> save(const ArticleDraft& draft, SaveMode mode)
{
    const QString id = cleanName(draft.id);
    // The lookups, the row and its counts are one transaction, committed as this operation ends;
    // a commit that fails throws, and nothing is reported changed.
    DataAccess operation;
    ArticleFields fields;
    fileUnder(fields, draft.category, draft.subCategory);
    fields.title = cleanName(draft.title);
    fields.collection = orUnknown(draft.collection);
    fields.derivation = orUnknown(draft.derivation);
    fields.content = cleanContent(draft.content);
    fields.author = orUnknown(draft.author);
    fields.dateAndTime = appclock::now().toString(article::DateFormat);
    return saved(id,
                 mode == SaveMode::Add ? ArticleStore::add(id, fields) : ArticleStore::update(id, fields));
}

std::optional<SavedArticle> move(const QString& id, const QString& category, const QString& subCategory)
{
    const QString key = cleanName(id);
    DataAccess operation;
    const std::optional<ArticleRow> row = ArticleStore::load(key);
    if (!row)
        return std::nullopt;
    ArticleFields fields;
    fileUnder(fields, category, subCategory);
    fields.title = row->title;
    fields.collection = row->collection;
    fields.derivation = row->derivation;
    fields.content = row->content;
    fields.author = row->author;
    fields.dateAndTime = row->dateAndTime;
    return saved(key, ArticleStore::update(key, fields));
}

std::optional<SavedArticle> remove(const QString& id)
{
    const QString key = cleanName(id);
    return saved(key, ArticleStore::remove(key));
}

std::optional<ArticleView> load(const QString& id)
{
    DataAccess operation;
    const std::optional<ArticleRow> row = ArticleStore::load(cleanName(id));
    if (!row)
        return std::nullopt;
    ArticleView view;
    view.id = row->id;
    view.title = row->title;
    view.author = row->author;
    view.collection = row->collection;
    view.derivation = row->derivation;
    view.dateAndTime = row->dateAndTime;
    view.content = cleanContent(row->content);
    view.boardId = row->boardId;
    view.classId = row->classId;
    if (const auto board = CategoryStore::byId(row->boardId))
        view.categoryName = board->name;
    if (row->classId != 0)
        if (const auto sub = CategoryStore::subCategoryOf(row->classId, row->boardId))
            view.subCategoryName = sub->name;
    view.attachments = AttachmentStore::list(id);
    return view;
}

QString linkTitle(const QString& id)
{
    const auto row = ArticleStore::load(cleanName(id));
    if (!row)
        return QString();
    const QString& title = row->title;
    if (title.size() <= 20)
        return title;
    // Cut before a character that needs two code units rather than through it.
    const qsizetype cut = title.at(19).isHighSurrogate() ? 19 : 20;
    return title.left(cut) + QStringLiteral("...");
}

} // namespace articles
