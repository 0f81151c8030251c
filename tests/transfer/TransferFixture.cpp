// SPDX-License-Identifier: MIT
#include "TransferFixture.h"

#include "store/AttachmentStore.h"
#include "store/CategoryStore.h"
#include "store/PictureStore.h"
#include "store/SchemaVersion.h"
#include "store/TransferStore.h"

namespace transfertest {

QString fixture(const QString& name)
{
    // TRANSFER_FIXTURES is a compile-time string literal naming the fixtures folder.
    return QStringLiteral(TRANSFER_FIXTURES "/") + name;
}

TransferReport importAll(const QString& path, const Destination& target)
{
    // Runs the import to its end on the calling thread: each step() handles part of the work until
    // it returns false. When start() fails, no step runs and the report is returned as it stands.
    ImportJob job(path, target);
    if (job.start())
        while (job.step()) {
        }
    return job.report();
}

TransferReport exportAll(const QString& folder, ExportFormat format, const ExportScope& scope)
{
    // Runs in the same way as importAll.
    ExportJob job(folder, format, scope);
    if (job.start())
        while (job.step()) {
        }
    return job.report();
}

QList<ArticleRow> allArticles()
{
    QList<ArticleRow> rows;
    // Ids are listed with 0, 0 for category and sub-category. Each loaded row is dereferenced
    // without a check.
    for (const QString& id : TransferStore::articleIds(0, 0))
        rows << *ArticleStore::load(id);
    return rows;
}

QString categoryPath(const ArticleRow& row)
{
    const auto category = CategoryStore::byId(row.boardId);
    // "?" marks a missing category or sub-category. The sub-category is only appended when classId
    // is not 0.
    QString path = category ? category->name : QStringLiteral("?");
    if (row.classId != 0) {
        const auto sub = CategoryStore::subCategoryOf(row.classId, row.boardId);
        path += u'/' + (sub ? sub->name : QStringLiteral("?"));
    }
    return path;
}

QMap<QString, QString> attachmentDigests(const QString& articleId)
{
    QMap<QString, QString> digests;
    // Maps each attachment's file name to the digest of its bytes. A repeated file name keeps only
    // the last row's digest.
    for (const AttachmentRow& row : AttachmentStore::list(articleId))
        digests.insert(row.fileName, pictures::digestOf(*AttachmentStore::rowData(articleId, row.id)));
    return digests;
}

void TransferTest::SetUp()
{
    StoreTest::SetUp();
    // Each test's fresh data file is brought to the current schema before the test body runs.
    schema::UpgradeDataFile();
}

} // namespace transfertest
