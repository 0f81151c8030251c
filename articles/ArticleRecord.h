// SPDX-License-Identifier: MIT
// An article is one row of the table Article. These routines are the editor's side of the article
// use cases (usecases/ArticleUseCases.h): each runs one and fills the controls it is given from
// the result, keeping the counts shown in the category tree current.
//
// Category and sub-category IDs are carried as 64-bit numbers, so any Board ID works.
#pragma once

#include "store/CategoryStore.h"
#include "usecases/ArticleUseCases.h"

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// Fills the controls from the article's row. False, changing no control, when the row is gone.
bool LoadArticle(const QString& ID, QComboBox* CbBoard, QComboBox* CbClass, QLineEdit* txtTitle,
                 QLineEdit* TxtAuthor, QLineEdit* TxtCollection, QLineEdit* TxtDerivation,
                 QLabel* LbDateAndTime, QPlainTextEdit* txtContent, QComboBox* CbAdjunct);

// Adds (add = true) or updates the article. The category and sub-category are given by name. False
// when an add finds the ID taken, or an update finds no row; nothing is written then.
bool SaveArticle(const QString& ID, const QString& boardName, const QString& className, const QString& Title,
                 const QString& Author, const QString& Collection, const QString& Derivation,
                 const QString& Content, QTreeWidget* TV1, bool add);

// Deletes the article and its attachments, lowers the counts and removes the list's selected row.
// False, changing nothing, when the row is gone.
bool DeleteArticle(const QString& ID, QTreeWidget* TV1, QTreeWidget* Lv1);

// The stored title for a link caption: up to 20 characters, longer ones cut to 20 and "...";
// empty when the row is gone.
QString GetArticleTitle(const QString& ID);

// Rewrites the caption name[Num] of the tree node whose number is the row's ID; no such node
// changes nothing.
void RefreshNodeCaption(const BoardRow& row, QTreeWidget* TV1);
// The same for each row, as StoreEvents::categoryRowsChanged reports them.
void RefreshNodeCaptions(const QList<BoardRow>& rows, QTreeWidget* TV1);
