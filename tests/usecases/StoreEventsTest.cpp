// SPDX-License-Identifier: MIT
// When changes are announced: once the outermost operation commits, once per operation, with each
// changed category row as stored; never for work that was taken back.
#include "UseCaseFixture.h"

#include "store/Global.h"
#include "store/StoreEvents.h"
#include "usecases/AttachmentUseCases.h"

#include <QFile>
#include <QSignalSpy>

#include <stdexcept>

namespace {

// Checks, through QSignalSpy on the StoreEvents singleton, when dataChanged and
// categoryRowsChanged fire, which rows they carry, and how Global::DataChanged is set. The spies
// are members, so they exist before SetUp runs and also record the categories the fixture creates.
// SetUp clears them and resets the flag after that, so only each test's own work is counted.
// reportedRows flattens every categoryRowsChanged emission into "name[num]" texts in emission
// order, so each test can compare the reported rows with the counts it expects.
class StoreEventsTest : public UseCaseFixture
{
protected:
    void SetUp() override
    {
        UseCaseFixture::SetUp();
        Global::DataChanged = false;
        changes.clear();
        rows.clear();
    }

    // Each recorded emission is its argument list, and argument 0 holds the QList<BoardRow>. Rows
    // are joined across emissions in order: one emission of A and A1 with num 1 gives "A[1]",
    // "A1[1]".
    QStringList reportedRows()
    {
        QStringList texts;
        for (const QList<QVariant>& signal : rows)
            for (const BoardRow& row : signal.at(0).value<QList<BoardRow>>())
                texts << QStringLiteral("%1[%2]").arg(row.name).arg(row.num);
        return texts;
    }

    QSignalSpy changes{&StoreEvents::instance(), &StoreEvents::dataChanged};
    QSignalSpy rows{&StoreEvents::instance(), &StoreEvents::categoryRowsChanged};
};

TEST_F(StoreEventsTest, AChangeIsAnnouncedAfterItsCommitWithTheRowsAsStored)
{
    // What a listener reads when the signal comes is what the signal says.
    QStringList readByListener;
    // The context object ties the connection to this test, so the lambda is disconnected when
    // context is destroyed and cannot fire in later tests.
    QObject context;
    QObject::connect(&StoreEvents::instance(), &StoreEvents::categoryRowsChanged, &context,
                     [&](const QList<BoardRow>& changed) {
                         // The listener reads num back from the store, not from the signal.
                         // Getting the same texts proves the commit is already visible when the
                         // signal arrives.
                         for (const BoardRow& row : changed)
                             readByListener << QStringLiteral("%1[%2]").arg(row.name).arg(
                                 CategoryStore::byId(row.id).value().num);
                     });
    // One article in A/A1 takes A and A1 from 0 to 1, and both rows come in a single emission.
    add("A", "A1");
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(Global::DataChanged);
    EXPECT_EQ(reportedRows(), QStringList({QStringLiteral("A[1]"), QStringLiteral("A1[1]")}));
    EXPECT_EQ(readByListener, reportedRows());
}

TEST_F(StoreEventsTest, NestedChangesAreAnnouncedOnceWhenTheOutermostOperationCommits)
{
    {
        // The outer DataAccess keeps the operation open, so each add joins it instead of
        // committing on its own.
        DataAccess operation;
        add("A", "A1");
        add("A", "A2");
        add("A", "A1");
        EXPECT_EQ(changes.size(), 0) << "announced before the commit";
        EXPECT_FALSE(Global::DataChanged);
    }
    // Three saves leave A at 3, A1 at 2 (two saves) and A2 at 1. Each row is reported once, with
    // its final num.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(Global::DataChanged);
    // Each row once, as the last change left it.
    EXPECT_EQ(reportedRows(),
              QStringList({QStringLiteral("A[3]"), QStringLiteral("A1[2]"), QStringLiteral("A2[1]")}));
}

TEST_F(StoreEventsTest, WorkTakenBackIsNeverAnnounced)
{
    const auto before = counts();
    // Each case makes one kind of change that the exception then discards. An ASSERT inside a
    // lambda returns only from that lambda, so the loop still runs the later cases.
    const struct
    {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"an article", [&] { add("A", "A1"); }},
        {"a category", [&] { ASSERT_TRUE(categories::add(QStringLiteral("C"))); }},
        {"a rename",
         [&] { ASSERT_TRUE(categories::rename(QString(), QStringLiteral("A"), QStringLiteral("Z"))); }},
        {"an attachment",
         [&] {
             // attachments::add takes a path, so a real file is written first. The listing checked
             // for "no-article" after each case shows whether the attachment survived.
             const QString path = folder->file(QStringLiteral("file.txt"));
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("bytes");
             f.close();
             ASSERT_TRUE(attachments::add(QStringLiteral("no-article"), path));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The throw leaves the DataAccess scope by an exception, which must roll the work back.
        // EXPECT_THROW catches it, so the checks below still run.
        EXPECT_THROW(
            {
                DataAccess operation;
                c.work();
                throw std::runtime_error("the command failed after its change");
            },
            std::runtime_error);
        EXPECT_EQ(changes.size(), 0);
        EXPECT_EQ(rows.size(), 0);
        EXPECT_FALSE(Global::DataChanged);
        // counts() reads every stored num, so any change that survived the rollback would differ
        // from the snapshot taken before the cases.
        EXPECT_EQ(counts(), before);
        EXPECT_TRUE(attachments::list(QStringLiteral("no-article")).isEmpty());
    }
    // The next stored change is announced alone, without what was taken back before it.
    add("B", "");
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(reportedRows(), QStringList{QStringLiteral("B[1]")});
}

TEST_F(StoreEventsTest, RefusedChangesAndReadsAnnounceNothing)
{
    // The signals from this setup article are cleared, so only the refused calls and reads that
    // follow are counted.
    const QString id = add("A", "");
    changes.clear();
    rows.clear();
    Global::DataChanged = false;
    // Saving the same ID again in Add mode, adding a duplicate category and removing an unknown ID
    // are all refused; the load and listing after them only read.
    EXPECT_FALSE(articles::save(draft("A", "", id), articles::SaveMode::Add));
    EXPECT_FALSE(categories::add(QStringLiteral("A")));
    EXPECT_FALSE(articles::remove(QStringLiteral("gone")));
    EXPECT_TRUE(articles::load(id));
    EXPECT_EQ(categories::subCategoryNames(QStringLiteral("A")),
              QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_FALSE(Global::DataChanged);
}

} // namespace
