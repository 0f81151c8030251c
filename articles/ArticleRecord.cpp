// SPDX-License-Identifier: MIT
#include "articles/ArticleRecord.h"

#include "articles/Attachments.h"
#include "articles/Tag.h"
#include "categories/CategoryModel.h"
#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "store/ArticleStore.h"
#include "store/DataAccess.h"
#include "store/Global.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

QString ChkStr(const QString& text)
{
    return Global::Lib().ChkStr(text);
}

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? article::Unknown : text;
}

void refreshCaptions(const QList<BoardRow>& rows, QTreeWidget* TV1)
{
    for (const BoardRow& row : rows)
        RefreshNodeCaption(row, TV1);
}

} // namespace

void RefreshNodeCaption(const BoardRow& row, QTreeWidget* TV1)
{
    if (!TV1)
        return;
    const QList<QTreeWidgetItem*> all = nodes::All(TV1);
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString key = nodes::Key(all[i]);
        if (key.contains(u'_') && nodes::Number(key).toLongLong() == row.id) {
            all[i]->setText(0, nodes::Text(row.name, row.num));
            return;
        }
    }
}

bool LoadArticle(const QString& ID, QComboBox* CbBoard, QComboBox* CbClass, QLineEdit* txtTitle,
                 QLineEdit* TxtAuthor, QLineEdit* TxtCollection, QLineEdit* TxtDerivation,
                 QLabel* LbDateAndTime, QPlainTextEdit* txtContent, QComboBox* CbAdjunct)
{
    DataAccess operation;
    const std::optional<ArticleRow> row = ArticleStore::load(ChkStr(ID));
    if (!row)
        return false;
    txtTitle->setText(row->title);
    SetTag(txtTitle, row->id);
    TxtAuthor->setText(row->author);
    TxtCollection->setText(row->collection);
    TxtDerivation->setText(row->derivation);
    LbDateAndTime->setText(row->dateAndTime);
    txtContent->setPlainText(Global::Lib().ChkContent(row->content));
    if (const auto board = CategoryStore::byId(row->boardId)) {
        const int index = CbBoard->findText(board->name, Qt::MatchExactly);
        if (index >= 0)
            CbBoard->setCurrentIndex(index);
    }
    // Choosing the category refills the sub-category box, also when the choice did not change.
    FillClassList(CbBoard->currentText(), CbClass);
    if (row->classId != 0) {
        for (const BoardRow& sub : CategoryStore::childrenOf(row->boardId)) {
            if (sub.id != row->classId)
                continue;
            const int index = CbClass->findText(sub.name, Qt::MatchExactly);
            if (index >= 0)
                CbClass->setCurrentIndex(index);
            break;
        }
    }
    if (CbAdjunct)
        ListAttachments(ID, CbAdjunct);
    return true;
}

bool SaveArticle(const QString& ID, const QString& boardName, const QString& className, const QString& Title,
                 const QString& Author, const QString& Collection, const QString& Derivation,
                 const QString& Content, QTreeWidget* TV1, bool add)
{
    const QString id = ChkStr(ID);
    std::optional<QList<BoardRow>> changed;
    {
        // The article and its counts are one transaction, committed as this block ends.
        DataAccess operation;
        ArticleFields fields;
        fields.boardId = CategoryStore::categoryId(ChkStr(boardName));
        // Without a category there is no sub-category: Type=0 would find a category of that name.
        fields.classId =
            fields.boardId == 0 ? 0 : CategoryStore::subCategoryIdIn(ChkStr(className), fields.boardId);
        fields.title = ChkStr(Title);
        fields.collection = orUnknown(Collection);
        fields.derivation = orUnknown(Derivation);
        fields.content = Global::Lib().ChkContent(Content);
        fields.author = orUnknown(Author);
        fields.dateAndTime = appclock::now().toString(article::DateFormat);
        changed = add ? ArticleStore::add(id, fields) : ArticleStore::update(id, fields);
    }
    if (!changed)
        return false;
    // The tree shows the new counts only once they are stored: a commit that fails (a full disk)
    // throws before this line and leaves the captions as they were.
    refreshCaptions(*changed, TV1);
    return true;
}

bool DeleteArticle(const QString& ID, QTreeWidget* TV1, QTreeWidget* Lv1)
{
    const auto changed = ArticleStore::remove(ChkStr(ID));
    if (!changed)
        return false;
    refreshCaptions(*changed, TV1);
    if (Lv1)
        delete Lv1->currentItem();
    return true;
}

QString GetArticleTitle(const QString& ID)
{
    const auto row = ArticleStore::load(ChkStr(ID));
    if (!row)
        return QString();
    const QString& title = row->title;
    if (title.size() <= 20)
        return title;
    // Cut before a character that needs two code units rather than through it.
    const qsizetype cut = title.at(19).isHighSurrogate() ? 19 : 20;
    return title.left(cut) + QStringLiteral("...");
}
