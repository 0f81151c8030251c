// SPDX-License-Identifier: MIT
// The three tables of the data file, and how a missing file or missing tables are made.
#pragma once

#include <QString>

namespace schema {
extern const QString CreateBoard;
extern const QString CreateArticle;
extern const QString CreateAdjunct;

// Tells the engine, once per process, what it keeps beside the three tables: the secondary indexes
// of the article list (all, per category, per sub-category, newest first), of attachments per
// article and of categories by kind and name; and the text index of the articles' titles and
// contents, which the search reads. Every connection string of a data file is built after this.
void DescribeTablesToEngine();
} // namespace schema

// True when the data file lists a table of that name.
bool TableExists(const QString& name);

// Creates each missing table (Board, Article, Adjunct, in this order); existing tables are never
// altered. False on any failure.
bool CreateTables();

// Makes a new, empty, password-protected data file AppPath/fileName with the three tables.
bool CreateNewDatabase(const QString& fileName, const QString& jetPassword);
