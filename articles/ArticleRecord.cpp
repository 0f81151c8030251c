// SPDX-License-Identifier: MIT
#include "articles/ArticleRecord.h"
#include "articles/SourceBox.h"

#include "articles/Attachments.h"
#include "articles/Tag.h"
#include "categories/CategoryModel.h"
#include "categories/TreeNodes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

void selectText(QComboBox* box, const QString& text)
{
    // An empty name leaves the box's current choice. A name that does not match an entry exactly
    // leaves it too.
    if (text.isEmpty())
        return;
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

void RefreshNodeCaption(const BoardRow& row, QTreeWidget* TV1)
{
    // SaveArticle and DeleteArticle are called with a null tree, and then no caption changes.
    if (!TV1)
        return;
    const QList<QTreeWidgetItem*> all = nodes::All(TV1);
    // The first node from nodes::All is skipped. Only keys containing an underscore whose number
    // equals the row's id match, and only the first match gets the new caption from name and
    // count.
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString key = nodes::Key(all[i]);
        if (key.contains(u'_') && nodes::Number(key).toLongLong() == row.id) {
            all[i]->setText(0, nodes::Text(row.name, row.num));
            return;
        }
    }
}

void RefreshNodeCaptions(const QList<BoardRow>& rows, QTreeWidget* TV1)
{
    for (const BoardRow& row : rows)
        RefreshNodeCaption(row, TV1);
}

bool LoadArticle(const QString& ID, QComboBox* CbBoard, QComboBox* CbClass, QLineEdit* txtTitle,
                 QLineEdit* TxtAuthor, QLineEdit* TxtCollection, QLineEdit* TxtDerivation,
                 QLabel* LbDateAndTime, QPlainTextEdit* txtContent, QComboBox* CbAdjunct)
{
    const std::optional<articles::ArticleView> view = articles::load(ID);
    // A missing article returns false before any field is touched.
    if (!view)
        return false;
    txtTitle->setText(view->title);
    // The article's number is kept on the title field through SetTag.
    SetTag(txtTitle, view->id);
    TxtAuthor->setText(view->author);
    TxtCollection->setText(view->collection);
    SetSourceText(TxtDerivation, view->derivation);
    LbDateAndTime->setText(view->dateAndTime);
    txtContent->setPlainText(view->content);
    selectText(CbBoard, view->categoryName);
    // Choosing the category refills the sub-category box, also when the choice did not change.
    FillClassList(CbBoard->currentText(), CbClass);
    selectText(CbClass, view->subCategoryName);
    // The attachment box is optional, and without one the attachment list is not shown.
    if (CbAdjunct)
        attachments::showList(view->attachments, CbAdjunct);
    return true;
}

bool SaveArticle(const QString& ID, const QString& boardName, const QString& className, const QString& Title,
                 const QString& Author, const QString& Collection, const QString& Derivation,
                 const QString& Content, QTreeWidget* TV1, bool add)
{
    const articles::ArticleDraft draft{ID,     boardName,  className,  Title,
                                       Author, Collection, Derivation, Content};
    // A commit that fails (a full disk) throws here and leaves the captions as they were.
    const auto saved = articles::save(draft, add ? articles::SaveMode::Add : articles::SaveMode::Update);
    // A refused save returns false without refreshing captions. A successful one refreshes every
    // board count it reports.
    if (!saved)
        return false;
    RefreshNodeCaptions(saved->counts, TV1);
    return true;
}

bool DeleteArticle(const QString& ID, QTreeWidget* TV1, QTreeWidget* Lv1)
{
    const auto removed = articles::remove(ID);
    if (!removed)
        return false;
    RefreshNodeCaptions(removed->counts, TV1);
    // Deleting the item removes it from the list; with no current row, nothing is deleted.
    if (Lv1)
        delete Lv1->currentItem();
    return true;
}

QString GetArticleTitle(const QString& ID)
{
    return articles::linkTitle(ID);
}
