// SPDX-License-Identifier: MIT
// A program folder with an empty data file at the current schema version, the fixture files,
// and ways to run an import or export to its end and read back what the data file holds.
#pragma once

#include "../store/StoreFixture.h"
#include "store/ArticleStore.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportJob.h"

#include <QMap>
#include <QString>

namespace transfertest {

QString fixture(const QString& name);

TransferReport importAll(const QString& path, const Destination& target = {});
TransferReport exportAll(const QString& folder, ExportFormat format, const ExportScope& scope = {});

// Every article, oldest first.
QList<ArticleRow> allArticles();
// "category" or "category/sub-category".
QString categoryPath(const ArticleRow& row);
// The attachments of an article: name → SHA-256 of the bytes.
QMap<QString, QString> attachmentDigests(const QString& articleId);

class TransferTest : public storetest::StoreTest
{
protected:
    void SetUp() override;
};

} // namespace transfertest
