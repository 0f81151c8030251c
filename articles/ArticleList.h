// SPDX-License-Identifier: MIT
// The article list: its three columns, one page of a scope's articles newest first, and sorting by
// a column header.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class FrmPage;
class QTreeWidget;
class QTreeWidgetItem;

namespace articlelist {

// Header keys ("ID", "Title", none) and tags (the plain header texts) live in the header item's data.
inline constexpr int KeyRole = Qt::UserRole;
inline constexpr int TagRole = Qt::UserRole + 1;
// A row's category and sub-category IDs live in its category column, for renames to follow.
inline constexpr int BoardIdRole = Qt::UserRole + 2;
inline constexpr int ClassIdRole = Qt::UserRole + 3;

// Small icon 4 of the list's image list: a page with lines.
QIcon ArticleIcon();

// Rows per page: the configured page size as a whole number, never below 1.
int PageSize();

// The name an ID has in a category-list string (name[ID]*...), "不分类别" when none has it.
QString NameOfID(const QString& list, qint64 id);

// Adds the rows of a list or of a search alike: the identifier with the article icon, the title
// in yellow, and "category - sub-category" by the names read when it was made.
class RowWriter
{
public:
    explicit RowWriter(QTreeWidget* Lv1);
    void add(const QString& id, const QString& title, qint64 boardId, qint64 classId);
    // Writes the category column of a row from the IDs it keeps.
    void writeCategory(QTreeWidgetItem* row) const;

private:
    QTreeWidget* Lv1_;
    QString boardList_, classList_;
    QIcon icon_;
    QColor titleColor_;
};

} // namespace articlelist

// Makes the list a report view with the columns 编号, 标题 and 类别; no column is sorted yet.
void SetupArticleList(QTreeWidget* Lv1);

// Lists one page of a scope: both IDs "0" for every article, ("0", category) for a category,
// (category, sub-category) for a sub-category. Fills the counts and links of `bar` and returns the
// rows added. An empty scope clears nothing but the rows the caller cleared.
int ShowList(const QString& first, const QString& second, QTreeWidget* Lv1, int page, FrmPage& bar);

// Rewrites every row's category column with the names stored now (after a rename).
void RefreshCategoryColumn(QTreeWidget* Lv1);

// Writes the count of every stored article into the page bar.
void ShowCodeTotal(FrmPage& bar);

// A click on header `column` (0-based): sorts by that column's text, reversing the order when the
// same header is clicked again, and marks the header with " △" (ascending) or " ▽" (descending).
void SortArticleList(QTreeWidget* Lv1, int column);
