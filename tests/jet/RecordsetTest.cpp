// SPDX-License-Identifier: MIT
// Cursor behaviour the program depends on: paging moves, Find, fields, writing through a
// batch, read-only refusal, the schema rowset, and connections that end with their recordset.
#include "JetTestSupport.h"

#include <filesystem>
#include <unistd.h>

using namespace jettest;
using Code = jet::Error::Code;

namespace {

// Open descriptors of this process that refer to path.
int openHandles(const std::string& path)
{
    // Compares the link target of each entry under /proc/self/fd with the canonical path; an entry
    // whose link cannot be read is skipped. canonical throws if path does not exist.
    int n = 0;
    const auto target = std::filesystem::canonical(path);
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto p = std::filesystem::read_symlink(e.path(), ec);
        n += (!ec && p == target) ? 1 : 0;
    }
    return n;
}

// Runs f and returns the code of the jet::Error it throws; if it throws nothing, the test is
// marked failed and Code::Sql is returned. Other exception types pass through.
template <typename F> Code errorOf(F&& f)
{
    try {
        f();
    } catch (const jet::Error& e) {
        return e.code();
    }
    ADD_FAILURE() << "no error";
    return Code::Sql;
}

class RecordsetTest : public TempFolderTest
{
protected:
    // Every test starts with 65 Board rows added in one batch, Class c1 to c65; the tests below
    // expect counter IDs 1 to 65 in that order.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        path_ = makeDataFile();
        conn_ = connect(path_);
        auto rs = open(conn_, "Select * FROM [Board]", jet::adLockBatchOptimistic);
        for (int i = 1; i <= 65; ++i) {
            rs->AddNew();
            rs->SetField("Class", "c" + std::to_string(i));
        }
        rs->UpdateBatch();
    }

    std::string path_, conn_;
};

TEST_F(RecordsetTest, PagingMovesFromTheCurrentRow)
{
    auto rs = open(conn_, "Select * FROM [Board]");
    EXPECT_EQ(rs->RecordCount(), 65);
    EXPECT_FALSE(rs->Bof());
    // Move is relative to the current row: from ID 1, +0 stays at 1, +30 gives 31, +30 gives 61,
    // +4 gives 65, -64 returns to 1, +64 reaches 65, and +1 passes the end to EOF.
    const struct
    {
        long move;
        const char* expectId; // "" for EOF
    } steps[] = {{0, "1"}, {30, "31"}, {30, "61"}, {4, "65"}, {-64, "1"}, {64, "65"}, {1, ""}};
    // The lookup with "id" shows that field names match without regard to case.
    for (const auto& s : steps) {
        rs->Move(s.move);
        if (*s.expectId)
            EXPECT_EQ(rs->Fields("id").toString(), s.expectId) << s.move;
        else
            EXPECT_TRUE(rs->Eof());
    }
    // At EOF both a further MoveNext and a field read raise NoCurrentRow.
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), Code::NoCurrentRow);
    EXPECT_EQ(errorOf([&] { rs->Fields("ID"); }), Code::NoCurrentRow);
    rs->MoveLast();
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields("Class").toString(), "c64");
    rs->MoveFirst();
    // MovePrevious from the first row lands on BOF, where a zero move leaves it.
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    rs->Move(-1000 + 1000); // no move at all
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(errorOf([&] { rs->Fields("Nothing"); }), Code::NoSuchField);

    // Counters start at 1, so ID=0 matches no row: the recordset is at both BOF and EOF, and
    // MoveFirst has no row to go to.
    auto empty = open(conn_, "Select * FROM [Board] WHERE ID=0");
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), Code::NoCurrentRow);
}

TEST_F(RecordsetTest, SchemaRowsetFindsTablesForward)
{
    jet::Connection cn;
    cn.Open(conn_, "", "");
    for (const char* name : {"Board", "Article", "Adjunct"}) {
        // Each OpenSchema gives a new rowset, so each Find starts from its first row.
        auto rs = cn.OpenSchema(jet::adSchemaTables);
        rs->Find(std::string("TABLE_NAME='") + name + "'");
        ASSERT_FALSE(rs->Eof()) << name;
        EXPECT_EQ(rs->Fields("table_name").toString(), name);
    }
    auto rs = cn.OpenSchema(jet::adSchemaTables);
    EXPECT_EQ(rs->RecordCount(), 3); // the engine's own tables are not listed
    rs->Find("TABLE_NAME='Nothing'");
    EXPECT_TRUE(rs->Eof());
    cn.Close();
    // After Close, no descriptor of this process refers to the data file.
    EXPECT_EQ(openHandles(path_), 0);

    // Find on a table rowset starts at the current row, and a number criterion compares numbers.
    auto b = open(conn_, "Select * FROM [Board]");
    // Move(10) from ID 1 stands on ID 11; Find searches forward only, so ID=5 is not found and the
    // cursor ends at EOF.
    b->Move(10);
    b->Find("ID=5");
    EXPECT_TRUE(b->Eof());
    b->MoveFirst();
    // The criterion 'C5' finds Class c5, so the comparison ignores case.
    b->Find("Class='C5'");
    ASSERT_FALSE(b->Eof());
    EXPECT_EQ(b->Fields("ID").toInt(), 5);
}

TEST_F(RecordsetTest, FindComparesLettersOfEveryScriptWithoutCase)
{
    {
        auto rs = open(conn_, "Select * FROM [Board]", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("Class", "Ωmega Café");
        rs->UpdateBatch();
    }
    // Both the equality and the Like pattern must match the other-case forms of the Greek and
    // accented letters; % stands for any run between them.
    for (const char* criterion : {"Class='ωMEGA CAFÉ'", "Class Like 'ωm%É'"}) {
        auto b = open(conn_, "Select * FROM [Board]");
        b->Find(criterion);
        ASSERT_FALSE(b->Eof()) << criterion;
        EXPECT_EQ(b->Fields("Class").toString(), "Ωmega Café");
    }
}

TEST_F(RecordsetTest, BatchWritesAreOneTransaction)
{
    {
        auto rs = open(conn_, "Select * FROM [Board] WHERE ID=1", jet::adLockBatchOptimistic);
        // Num=7 on the row with ID 1 exists only in the batch; the check after the block shows it
        // was never written.
        rs->SetField("Num", 7);
        rs->AddNew();
        // A 60-character Class is refused at SetField, and the new row's Class stays Null.
        EXPECT_EQ(errorOf([&] { rs->SetField("Class", std::string(60, 'x')); }), Code::Constraint);
        EXPECT_EQ(rs->Fields("Class").kind(), jet::Value::Kind::Null);
        rs->SetField("Class", "ok");
        rs->AddNew();
        // NOT NULL without a value is refused at once.
        EXPECT_EQ(errorOf([&] { rs->SetField("Type", jet::Value()); }), Code::Constraint);
    }
    // The recordset was closed without UpdateBatch: nothing was written.
    EXPECT_EQ(column(conn_, "Select * FROM [Board] WHERE ID=1", "Num"), std::vector<std::string>{"0"});

    // In Article the first row has Content and the second does not, so UpdateBatch raises
    // Constraint and writes neither row.
    auto rs = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
    rs->AddNew();
    rs->SetField("ID", "first");
    rs->SetField("Content", "c");
    rs->AddNew();
    rs->SetField("ID", "second"); // no Content: the whole batch fails
    EXPECT_EQ(errorOf([&] { rs->UpdateBatch(); }), Code::Constraint);
    EXPECT_TRUE(column(conn_, "Select * FROM [Article]", "ID").empty());
    // SetField acts on the current row, which is still the second one added; the retried batch
    // then writes both rows.
    rs->SetField("Content", "now complete");
    rs->UpdateBatch();
    EXPECT_EQ(column(conn_, "Select * FROM [Article]", "ID"), (std::vector<std::string>{"first", "second"}));
}

TEST_F(RecordsetTest, AddNewThenCounterAndDeleteCurrent)
{
    {
        auto rs = open(conn_, "Select * FROM [Adjunct]", jet::adLockBatchOptimistic);
        // 100000 bytes, each the low byte of i*7, stored in both rows under StrID 2024.
        jet::Bytes data(100000);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = std::uint8_t(i * 7);
        for (const char* name : {"a.txt", "B.PDF"}) {
            rs->AddNew();
            rs->SetField("StrID", "2024");
            rs->SetField("FileName", name);
            rs->SetField("FileSize", std::int64_t(data.size()));
            rs->SetField("FileData", data);
        }
        rs->UpdateBatch();
        // After UpdateBatch the current row is the last one added: counter 2 in the empty Adjunct
        // table, its data read back whole, and a Date in DateAndTime, which no SetField call set.
        EXPECT_EQ(rs->Fields("ID").toInt(), 2);
        EXPECT_EQ(rs->Fields("FileData").toBytes(), data);
        EXPECT_EQ(rs->Fields("DateAndTime").kind(), jet::Value::Kind::Date);
    }
    EXPECT_EQ(column(conn_, "Select * FROM [Adjunct] WHERE StrID='2024' ORDER BY ID DESC", "FileName"),
              (std::vector<std::string>{"B.PDF", "a.txt"}));

    // before.Dat is compacted while both 100000-byte attachments are still in the file.
    jet::JetEngine::CompactDatabase(conn_, connect(file("before.Dat")));
    auto rs = open(conn_, "Select * FROM [Adjunct] WHERE StrID='2024'", jet::adLockBatchOptimistic);
    while (!rs->Eof() && rs->Fields("FileName").toString() != "B.PDF")
        rs->MoveNext();
    // Delete takes the current row out of view at once; UpdateBatch then writes the removal.
    rs->Delete();
    EXPECT_EQ(errorOf([&] { rs->Fields("FileName"); }), Code::NoCurrentRow);
    rs->UpdateBatch();
    rs->Close();
    EXPECT_EQ(column(conn_, "Select * FROM [Adjunct]", "FileName"), std::vector<std::string>{"a.txt"});
    // The attachment's bytes went with its row.
    jet::JetEngine::CompactDatabase(conn_, connect(file("small.Dat")));
    // The copy compacted after the delete must be more than 90000 bytes smaller, so the deleted
    // row's data did not stay in the file.
    EXPECT_LT(std::filesystem::file_size(file("small.Dat")) + 90000,
              std::filesystem::file_size(file("before.Dat")));
}

TEST_F(RecordsetTest, SharedBytesGoInFromTheirOwnersBufferAndReadBackTheSame)
{
    const jet::Bytes expected = [] {
        // 300000 bytes, each the low byte of (i*131)>>2.
        jet::Bytes bytes(300000);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t((i * 131) >> 2);
        return bytes;
    }();
    {
        auto rs = open(conn_, "Select * FROM [Adjunct]", jet::adLockBatchOptimistic);
        // A 300000-byte value and an empty one take the same path into the batch.
        for (const std::size_t size : {expected.size(), std::size_t(0)}) {
            // The value alone keeps the buffer alive until the rows are written.
            auto owner = std::make_shared<const jet::Bytes>(expected.begin(), expected.begin() + long(size));
            const jet::Value shared = jet::Value::sharedBytes(owner, {owner->data(), owner->size()});
            EXPECT_EQ(shared.binary().data(), owner->data()); // not a copy
            // After reset the test holds no reference to owner; the copy below still reads the
            // full contents.
            owner.reset();
            const jet::Value copy = shared;
            EXPECT_EQ(copy.toBytes(), jet::Bytes(expected.begin(), expected.begin() + long(size)));
            rs->AddNew();
            rs->SetField("StrID", "shared");
            rs->SetField("FileName", std::to_string(size));
            rs->SetField("FileSize", std::int64_t(size));
            rs->SetField("FileData", shared);
        }
        rs->UpdateBatch();
    }
    // Ordered by ID, the 300000-byte row comes first and the empty one second.
    auto rs = open(conn_, "Select * FROM [Adjunct] WHERE StrID='shared' ORDER BY ID", jet::adLockReadOnly);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("FileData").toBytes(), expected);
    rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    // Empty data stays binary data rather than becoming Null.
    EXPECT_EQ(rs->Fields("FileData").kind(), jet::Value::Kind::Binary);
    EXPECT_TRUE(rs->Fields("FileData").toBytes().empty());
}

TEST_F(RecordsetTest, ReadOnlyRefusesWritesAndRowsAreReadWhenAsked)
{
    // ID<3 selects rows 1 and 2; every write method on the read-only recordset raises ReadOnly.
    auto rs = open(conn_, "Select * FROM [Board] WHERE ID<3");
    EXPECT_EQ(errorOf([&] { rs->SetField("Class", "x"); }), Code::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs->AddNew(); }), Code::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), Code::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs->UpdateBatch(); }), Code::ReadOnly);

    // Membership was fixed at open; contents are read when a field is read.
    run(conn_, "Update [Board] Set Num=Num+9 WHERE ID=2");
    run(conn_, "Delete * FROM [Board] WHERE ID=1");
    // The count stays 2 after the delete, but row 1 now reads as NoCurrentRow; row 2 shows Num 9,
    // that is 0 plus the update's 9.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(errorOf([&] { rs->Fields("Num"); }), Code::NoCurrentRow);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("Num").toInt(), 9);
}

TEST_F(RecordsetTest, CounterValuesAndReaderKeyNameTheRowsWithoutReadingThem)
{
    auto rs = open(conn_, "Select * FROM [Board] WHERE ID>60");
    // The ID>60 filter gives counters 61 to 65; no match gives an empty list, and Article, which
    // has no Counter column, gives nullopt.
    EXPECT_EQ(rs->CounterValues(), (std::vector<std::int64_t>{61, 62, 63, 64, 65}));
    EXPECT_EQ(open(conn_, "Select * FROM [Board] WHERE ID<0")->CounterValues(), std::vector<std::int64_t>{});
    EXPECT_EQ(open(conn_, "Select * FROM [Article]")->CounterValues(), std::nullopt); // no Counter

    // Each connection has its own key; recordsets of one transaction share theirs until it
    // changes a row, which may still be taken back.
    const std::string key = rs->ReaderKey();
    EXPECT_FALSE(key.empty());
    EXPECT_NE(open(conn_, "Select * FROM [Board]")->ReaderKey(), key);
    // Inside the Transaction both recordsets report one key; after the update made through run the
    // key is empty, and Rollback takes the update back.
    jet::Transaction work;
    auto one = open(conn_, "Select * FROM [Board]");
    auto two = open(conn_, "Select * FROM [Board] WHERE ID=1");
    EXPECT_FALSE(one->ReaderKey().empty());
    EXPECT_EQ(one->ReaderKey(), two->ReaderKey());
    run(conn_, "Update [Board] Set Num=Num+1 WHERE ID=1");
    EXPECT_EQ(one->ReaderKey(), "");
    work.Rollback();
}

TEST_F(RecordsetTest, RowIdentitiesAndFieldValuesReadRowsByIdentityAndTheStampNamesChanges)
{
    {
        auto rs = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        for (const char* id : {"a1", "a2", "a3"}) {
            rs->AddNew();
            rs->SetField("ID", id);
            rs->SetField("Title", std::string("title of ") + id);
            rs->SetField("Content", std::string("body of ") + id);
        }
        rs->UpdateBatch();
    }
    jet::Transaction work;
    auto all = open(conn_, "Select * FROM [Article]");
    // value() throws if Article gave no identities; Article has 3 rows here, so 3 identities are
    // expected.
    const std::vector<std::int64_t> rows = all->RowIdentities().value();
    ASSERT_EQ(rows.size(), 3u);
    // In any order, repeated, small and large fields, and an identity no row has; over the whole
    // table as well, where the rows are read in one walk.
    const std::vector<std::int64_t> asked{rows[2], rows[0], rows[2], rows.back() + 100};
    const std::vector<jet::Value> titles = all->FieldValues("Title", asked);
    ASSERT_EQ(titles.size(), asked.size());
    EXPECT_EQ(titles[0].toString(), "title of a3");
    EXPECT_EQ(titles[1].toString(), "title of a1");
    EXPECT_EQ(titles[2].toString(), "title of a3");
    EXPECT_TRUE(titles[3].isNull());
    EXPECT_EQ(all->FieldValues("Content", {rows[1]}).at(0).toString(), "body of a2");
    const std::vector<jet::Value> ids = all->FieldValues("ID", rows);
    EXPECT_EQ(ids.at(0).toString() + ids.at(1).toString() + ids.at(2).toString(), "a1a2a3");
    // The recordset names the table; its own rows do not limit what is read.
    auto none = open(conn_, "Select * FROM [Article] WHERE ID='none'");
    EXPECT_EQ(none->RowIdentities(), std::vector<std::int64_t>{});
    // none has no rows of its own, yet it reads the a2 row by its identity.
    EXPECT_EQ(none->FieldValues("ID", {rows[1]}).at(0).toString(), "a2");
    EXPECT_EQ(errorOf([&] { none->FieldValues("Nope", rows); }), Code::NoSuchField);

    // The stamp stays while nothing changes and is empty once the transaction changed a row.
    const std::string stamp = all->ChangeStamp();
    EXPECT_FALSE(stamp.empty());
    EXPECT_EQ(none->ChangeStamp(), stamp);
    // The delete runs inside the transaction, so the stamp read just after it is empty.
    run(conn_, "Delete * FROM [Article] WHERE ID='a3'");
    EXPECT_EQ(all->ChangeStamp(), "");
    work.Commit();

    // After the commit another connection's stamp differs, and a row removed may leave its
    // identity to a row added later: what names a row by identity is read again.
    auto again = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
    again->AddNew();
    again->SetField("ID", "b9");
    again->SetField("Content", "new");
    again->UpdateBatch();
    EXPECT_NE(again->ChangeStamp(), stamp);
    // rows[2] named a3 before the delete; after the commit it names the new row b9.
    EXPECT_EQ(again->FieldValues("ID", {rows[2]}).at(0).toString(), "b9");
}

TEST_F(RecordsetTest, NoConnectionOutlivesItsRecordset)
{
    {
        auto rs = open(conn_, "Select * FROM [Board]");
        // An open recordset holds at least one descriptor on the file; Close releases all of them,
        // and any later call on rs raises State.
        EXPECT_GE(openHandles(path_), 1);
        rs->Close();
        EXPECT_EQ(openHandles(path_), 0);
        EXPECT_EQ(errorOf([&] { rs->Eof(); }), Code::State);
        // again is destroyed at the end of the block without Close; the count of zero further down
        // shows that destroying it also lets go of the file.
        auto again = open(conn_, "Select * FROM [Board]");
    }
    run(conn_, "Update [Board] Set Num=Num+1 WHERE ID=1");
    // A refused open, here one with a wrong password, leaves no descriptor behind either.
    EXPECT_THROW(open(connect(path_, "wrong"), "Select * FROM [Board]"), jet::Error);
    EXPECT_EQ(openHandles(path_), 0);
}

TEST_F(RecordsetTest, StreamCarriesFilesInAndOut)
{
    const std::string src = file("in.bin"), dst = file("out.bin");
    writeFile(src, {0, 1, 2, 255});
    jet::Stream s;
    s.Type = jet::adTypeBinary;
    // LoadFromFile before Open raises State.
    EXPECT_EQ(errorOf([&] { s.LoadFromFile(src); }), Code::State);
    s.Open();
    s.LoadFromFile(src);
    EXPECT_EQ(s.Size(), 4);
    writeFile(dst, {9, 9, 9, 9, 9, 9});
    // SaveToFile refuses an existing file unless adSaveCreateOverWrite is passed; then the 6 bytes
    // of dst become the 4 loaded.
    EXPECT_EQ(errorOf([&] { s.SaveToFile(dst); }), Code::AlreadyExists);
    s.SaveToFile(dst, jet::adSaveCreateOverWrite);
    EXPECT_EQ(readFile(dst), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    s.Close();
    // After Close and Open the stream holds only what is written next: one byte written, that one
    // byte read back.
    s.Open();
    s.Write({7});
    EXPECT_EQ(s.Read(), jet::Bytes{7});
    // A missing source file gives FileNotFound.
    EXPECT_EQ(errorOf([&] { s.LoadFromFile(file("missing")); }), Code::FileNotFound);
}

} // namespace
