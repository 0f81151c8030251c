// SPDX-License-Identifier: MIT
// A data file from before the text index: the program is usable at once, searches give the right
// rows while the index is built step by step, progress climbs to all articles, and an index that
// is complete is not built again.
#include "store/TextIndexBuild.h"
#include "DataFolder.h"
#include "platform/jet/TextIndex.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/SearchStore.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Removes the index from the data file, as in a file written before it existed.
void dropIndex()
{
    DataAccess access;
    jet::detail::dropTextIndexes(Global::DbConnect.toStdString());
}

long hits(const QString& keyword)
{
    search::Request r;
    r.keyword = keyword;
    r.field = search::Field::All;
    return search::FindPage(r, 1, 30).count;
}

TEST(TextIndexBuildTest, OlderFileIsIndexedInTheBackground)
{
    DataFolder folder;
    folder.createDataFile();
    {
        DataAccess access;
        RecordsetPtr rs = access.Write(QStringLiteral("Select * FROM [Article]"));
        for (int i = 0; i < 50; ++i) {
            rs->AddNew();
            SetFieldText(*rs, "ID", QStringLiteral("ID%1").arg(i));
            SetFieldText(*rs, "Title",
                         i % 5 == 0 ? QStringLiteral("春雨 %1").arg(i) : QStringLiteral("夏 %1").arg(i));
            SetFieldText(*rs, "Content", i % 2 ? QStringLiteral("rain and 雨") : QStringLiteral("sunshine"));
        }
        rs->UpdateBatch();
    }
    dropIndex();

    TextIndexBuild build;
    build.setStepRows(1); // steps of one article and up: the index in several pieces
    QSignalSpy progress(&build, &TextIndexBuild::progress);
    QSignalSpy finished(&build, &TextIndexBuild::finished);
    build.start();
    ASSERT_TRUE(build.running());
    ASSERT_GE(progress.count(), 1);
    EXPECT_EQ(progress.first().at(0).toLongLong(), 0);
    EXPECT_EQ(progress.first().at(1).toLongLong(), 50);
    // Usable while the build runs: searches scan and find the same rows.
    EXPECT_EQ(hits(QStringLiteral("雨")), 30);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(progress.last().at(0).toLongLong(), 50);
    qint64 before = -1;
    for (const auto& args : progress) {
        EXPECT_GE(args.at(0).toLongLong(), before);
        before = args.at(0).toLongLong();
    }
    EXPECT_EQ(hits(QStringLiteral("雨")), 30);
    EXPECT_EQ(hits(QStringLiteral("rain")), 25);
    EXPECT_EQ(hits(QStringLiteral("春雨")), 10);
    // Then the index's pieces are merged into one, between the user's own work.
    const auto pieces = [] {
        DataAccess access;
        return jet::TextIndex::Pieces(Global::DbConnect.toStdString());
    };
    QSignalSpy merged(&build, &TextIndexBuild::merged);
    EXPECT_TRUE(merged.count() > 0 || merged.wait(10000));
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(hits(QStringLiteral("雨")), 30);

    // Complete: the next start finds nothing to do.
    QSignalSpy again(&build, &TextIndexBuild::progress);
    build.start();
    EXPECT_FALSE(build.running());
    EXPECT_EQ(again.count(), 0);
}

} // namespace
