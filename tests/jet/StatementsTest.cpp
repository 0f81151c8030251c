// SPDX-License-Identifier: MIT
// Each statement form the program sends, run against a small known store, and the forms
// outside the dialect, which must be refused by name.
#include "JetTestSupport.h"

#include <ctime>

using namespace jettest;
using Code = jet::Error::Code;
using Ids = std::vector<std::string>;

namespace {

// Fixture giving each test a fresh data file holding five boards and four articles. Board IDs
// follow insertion order, so "News" is 1, "新闻" is 2 and "Sub C" is 5; the tests below rely on
// those numbers.
class StatementsTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, before makeDataFile and connect are called.
        TempFolderTest::SetUp();
        conn_ = connect(makeDataFile());
        {
            // All five boards go through one batch recordset and are stored together by the single
            // UpdateBatch after the loop.
            auto rs = open(conn_, "Select * FROM [Board]", jet::adLockBatchOptimistic);
            const std::pair<const char*, int> boards[] = {
                {"News", 0}, {"新闻", 0}, {"Sub A", 1}, {"Sub B", 1}, {"Sub C", 2}};
            for (const auto& [cls, type] : boards) {
                rs->AddNew();
                rs->SetField("Class", cls);
                rs->SetField("Type", type);
            }
            rs->UpdateBatch();
        }
        // board and cls become BoardID and ClassID. Two articles share the date 2024-01-02
        // 10:00:00, which shows how ties are ordered.
        struct Art
        {
            const char* id;
            int board, cls;
            const char* title;
            const char* content;
            const char* date;
        } arts[] = {
            {"2024010100000011", 1, 3, "Rain in Spain", "plain", "2024-01-01 10:00:00"},
            {"2024010100000012", 1, 0, "Sunny", "it will RAIN", "2024-01-02 10:00:00"},
            {"2024010100000013", 2, 5, "雨天", "中文内容 rain", "2024-01-02 10:00:00"},
            {"2024010100000014", 1, 3, "rain", "x", "2023-12-31 00:00:00"},
        };
        for (const auto& a : arts) {
            // One recordset per article, as the program saves them.
            auto rs = open(conn_, std::string("Select * FROM [Article] WHERE ID='") + a.id + "'",
                           jet::adLockBatchOptimistic);
            // The lookup by the new ID must find nothing, so each insert adds a fresh key; ASSERT
            // stops the fixture at once if one exists.
            ASSERT_TRUE(rs->Eof());
            rs->AddNew();
            rs->SetField("ID", a.id);
            rs->SetField("BoardID", a.board);
            rs->SetField("ClassID", a.cls);
            rs->SetField("Title", a.title);
            rs->SetField("Content", a.content);
            rs->SetField("DateAndTime", a.date);
            rs->UpdateBatch();
        }
    }

    // Connection string returned by connect; every open, run and column call in the tests takes
    // it.
    std::string conn_;
};

// Builds the fixture article IDs: art(1) gives "14" digits plus "11", that is "2024010100000011",
// and art(4) gives "2024010100000014".
std::string art(int n)
{
    return "20240101000000" + std::to_string(10 + n);
}

// Text comparisons ignore letter case in both = and Like ('news' finds "News", 'IT WILL rain'
// finds "Sunny"). Keywords and table names ignore case too. Without ORDER BY, rows come back in ID
// order. Tied dates keep their relative order reversed between DESC (art(3), art(2)) and ASC
// (art(2), art(3)).
TEST_F(StatementsTest, SelectForms)
{
    // field names the column read from every returned row; expected lists those values in row
    // order, and an empty list means no rows.
    const struct
    {
        const char* sql;
        const char* field;
        Ids expected;
    } cases[] = {
        {"Select * FROM [Board] WHERE Type = 0", "ID", {"1", "2"}},
        {"Select * FROM [Board] WHERE Type > 0", "ID", {"3", "4", "5"}},
        {"Select * FROM [Board] WHERE Type<>0", "ID", {"3", "4", "5"}},
        {"Select * FROM [Board] WHERE Type < 1", "ID", {"1", "2"}},
        {"select * from [board] where type=1", "ID", {"3", "4"}},
        {"Select * FROM [Board] WHERE Class='news' AND Type=0", "ID", {"1"}},
        {"Select * FROM [Board] WHERE Class='新闻' AND Type=0", "ID", {"2"}},
        {"Select * FROM [Board] WHERE Class='Sub A' AND ID=3", "Class", {"Sub A"}},
        {"Select * FROM [Board] WHERE Class='sub c' AND Type<>0", "ID", {"5"}},
        {"Select * FROM [Board] WHERE ID=2", "Class", {"新闻"}},
        {"Select * FROM [Board]", "ID", {"1", "2", "3", "4", "5"}},
        {"Select * FROM [Article] Where ID='2024010100000012'", "Title", {"Sunny"}},
        {"Select * FROM [Article] ORDER BY DateAndTime DESC", "ID", {art(3), art(2), art(1), art(4)}},
        {"Select * FROM [Article] ORDER BY DateAndTime", "ID", {art(4), art(1), art(2), art(3)}},
        {"Select * FROM [Article] ORDER BY DateAndTime ASC", "ID", {art(4), art(1), art(2), art(3)}},
        {"Select * FROM [Article] WHERE BoardID=1 AND ClassID=3 ORDER BY DateAndTime DESC",
         "ID",
         {art(1), art(4)}},
        {"Select * FROM [Article] WHERE BoardID=1 ORDER BY DateAndTime DESC", "ID", {art(2), art(1), art(4)}},
        {"Select * FROM [Article] WHERE (Title Like '%rain%') AND (BoardID=1)", "ID", {art(1), art(4)}},
        {"Select * FROM [Article] WHERE ((Title Like '%RAIN%') OR (Content Like '%rain%'))",
         "ID",
         {art(1), art(2), art(3), art(4)}},
        {"Select * FROM [Article] WHERE (Title Like '%雨%')", "ID", {art(3)}},
        {"Select * FROM [Article] WHERE (Title Like 'r_in')", "ID", {art(4)}},
        {"Select * FROM [Article] WHERE (Title Like 'r_in%')", "ID", {art(1), art(4)}},
        {"Select * FROM [Article] WHERE ((Title='RAIN') OR (Content='rain'))", "ID", {art(4)}},
        {"Select * FROM [Article] WHERE (Content='IT WILL rain')", "ID", {art(2)}},
        {"Select * FROM [Article] WHERE (Title Like '%rain%') AND (BoardID=1) AND (ClassID=3)",
         "ID",
         {art(1), art(4)}},
        {"Select * FROM [Article] WHERE [BoardID]=2", "Content", {"中文内容 rain"}},
        {"Select * FROM [Article] WHERE ID='nothing'", "ID", {}},
    };
    // Streaming the statement into the assertion names the failing case in its message.
    for (const auto& c : cases)
        EXPECT_EQ(column(conn_, c.sql, c.field), c.expected) << c.sql;
}

// Cases run in order on one store, so each check sees every earlier change. Num starts at 0. The
// ID=3 AND Type=2 update matches nothing and leaves 1. ID=2 drops to -5. ID=0 matches no row,
// leaving 0, -5, 1, 0, 0. Deletes then remove art(1) and art(4), boards 3 and 4, art(3), nothing
// from the empty Adjunct table, and finally every article.
TEST_F(StatementsTest, UpdateAndDeleteForms)
{
    // check is the select run after sql, and field is the column of its rows compared with
    // expected.
    const struct
    {
        const char* sql;
        const char* check;
        const char* field;
        Ids expected;
    } cases[] = {
        {"Update [Board] Set Num=Num+1 WHERE ID=1", "Select * FROM [Board] WHERE ID=1", "Num", {"1"}},
        {"Update [Board] Set Num=Num+1 WHERE ID=3 AND Type=1",
         "Select * FROM [Board] WHERE ID=3",
         "Num",
         {"1"}},
        {"Update [Board] Set Num=Num+1 WHERE ID=3 AND Type=2",
         "Select * FROM [Board] WHERE ID=3",
         "Num",
         {"1"}},
        {"Update [Board] Set Num=Num-1 WHERE ID=1", "Select * FROM [Board] WHERE ID=1", "Num", {"0"}},
        {"Update [Board] Set Num=Num-5 WHERE ID=2", "Select * FROM [Board] WHERE ID=2", "Num", {"-5"}},
        {"Update [Board] Set Num=Num+1 WHERE ID=0",
         "Select * FROM [Board]",
         "Num",
         {"0", "-5", "1", "0", "0"}},
        {"Delete * FROM [Article] WHERE (BoardID=1) AND (ClassID=3)",
         "Select * FROM [Article]",
         "ID",
         {art(2), art(3)}},
        {"Delete * FROM [Board] WHERE Type=1", "Select * FROM [Board]", "ID", {"1", "2", "5"}},
        {"Delete * FROM [Article] WHERE BoardID=2", "Select * FROM [Article]", "ID", {art(2)}},
        {"Delete * FROM [Adjunct] WHERE StrID='2024010100000012'", "Select * FROM [Adjunct]", "ID", {}},
        {"Delete * FROM [Article]", "Select * FROM [Article]", "ID", {}},
    };
    for (const auto& c : cases) {
        run(conn_, c.sql);
        EXPECT_EQ(column(conn_, c.check, c.field), c.expected) << c.sql;
    }
}

// Each refused statement must raise Unsupported, and its message must contain the statement's full
// text. Unknown tables, unknown fields and existing table names raise their own codes instead.
TEST_F(StatementsTest, OutsideTheDialectIsRefusedByName)
{
    const char* const refused[] = {
        "DROP TABLE [Board]",
        "Select ID FROM [Board]",
        "Select * FROM [Board] WHERE Class IN ('a')",
        "Select * FROM [Board]; Delete * FROM [Board]",
        "Select * FROM [Board] WHERE Type=0 GROUP BY Type",
        "INSERT INTO [Board] (Class) VALUES ('x')",
        "Select * FROM [Board] WHERE NOT Type=0",
        "Select * FROM [Board] WHERE Class='open",
        "Select * FROM [Board] WHERE Type=0 ORDER BY Type, Class",
        "Update [Board] Set Class=Class+1 WHERE ID=1",
        "Update [Article] Set Content='x'",
        "CREATE TABLE [X] ([A] Integer)",
        "CREATE TABLE [X] ([A] Counter)",
        "CREATE TABLE [X$] ([A] Long)",
        "Select * FROM [Board] WHERE Type=1.5",
        "Select * FROM [Board] WHERE Type=0 -- comment",
        "",
    };
    // If open returns instead of throwing, ADD_FAILURE records the statement and the loop goes on
    // with the next one.
    for (const char* sql : refused) {
        try {
            open(conn_, sql);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), Code::Unsupported) << sql << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(sql), std::string::npos) << e.what();
        }
    }
    // Unknown names are errors too, never an empty result.
    const std::pair<const char*, Code> unknown[] = {
        {"Select * FROM [Nothing]", Code::Sql},
        {"Select * FROM [Board] WHERE Nothing=1", Code::NoSuchField},
        {"Select * FROM [Board] ORDER BY Nothing", Code::NoSuchField},
        {"CREATE TABLE [board] ([A] Long)", Code::AlreadyExists},
    };
    for (const auto& [sql, code] : unknown) {
        try {
            open(conn_, sql);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), code) << sql << ": " << e.what();
        }
    }
    // None of the refused statements ran even in part: DROP TABLE and the Delete after the
    // semicolon left all five boards in place.
    EXPECT_EQ(column(conn_, "Select * FROM [Board]", "ID").size(), 5u);
}

// Conditions are parsed by recursion: a huge or deeply nested one must be refused as outside
// the dialect, not exhaust the stack; one within the bounds still runs and gives the right rows.
TEST_F(StatementsTest, OversizedConditionsAreRefusedAndLargeOnesStillRun)
{
    // nested(2) gives "... WHERE ((Type=1))"; the depth is the count of parentheses on each side.
    auto nested = [](int depth) {
        return "Select * FROM [Board] WHERE " + std::string(std::size_t(depth), '(') + "Type=1" +
               std::string(std::size_t(depth), ')');
    };
    // ors(3) gives "ID=-1 OR Class='1' OR Class='2' OR Class='Sub A'", so terms+1 comparisons.
    // Only the last one matches a row.
    auto ors = [](int terms) {
        std::string sql = "Select * FROM [Board] WHERE ID=-1";
        for (int i = 1; i < terms; ++i)
            sql += " OR Class='" + std::to_string(i) + "'";
        return sql + " OR Class='Sub A'";
    };
    // Each level a different connective, so that no level can be written away.
    auto mixed = [](int depth) {
        // mixed(2) gives "ID=100 OR (ID>0 AND (Class='News'))". Alternating OR and AND keeps every
        // level, and only board 1 satisfies it.
        std::string sql = "Select * FROM [Board] WHERE ";
        for (int i = 0; i < depth; ++i)
            sql += i % 2 ? "ID>0 AND (" : "ID=100 OR (";
        return sql + "Class='News'" + std::string(std::size_t(depth), ')');
    };
    // 100000 "+1" terms make a single long arithmetic expression, not a nested condition.
    std::string longUpdate = "Update [Board] SET Num=Num";
    for (int i = 0; i < 100000; ++i)
        longUpdate += "+1";
    // Together with the checks below, these place the limits between 16 and 17 nesting levels and
    // between 190 and 400 OR terms.
    const std::string refused[] = {nested(3632), nested(17), ors(100000), ors(400), longUpdate};
    for (const auto& sql : refused) {
        try {
            open(conn_, sql);
            ADD_FAILURE() << "accepted a statement of " << sql.size() << " characters";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), Code::Unsupported)
                << sql.size() << ": " << std::string(e.what()).substr(0, 200);
        }
    }
    // Sixteen levels still run: Type=1 selects boards 3 and 4.
    EXPECT_EQ(column(conn_, nested(16), "Class"), (Ids{"Sub A", "Sub B"}));
    // Classes '1' through '189' match no board, so only "Sub A" is returned.
    EXPECT_EQ(column(conn_, ors(190), "Class"), (Ids{"Sub A"}));
    EXPECT_EQ(column(conn_, mixed(16), "Class"), (Ids{"News"}));
    // The same bounds hold for a recordset's Find criterion.
    auto rs = open(conn_, "Select * FROM [Board]");
    // The criterion opens 5000 parentheses; only a jet::Error is required here, not a particular
    // code.
    EXPECT_THROW(rs->Find(std::string(5000, '(') + "Type=1"), jet::Error);
}

// Title takes at most 50 characters counted as characters, not bytes: cjk50 is 150 UTF-8 bytes and
// is accepted. Null is refused for Content and BoardID. Text such as "12" converts to a number. A
// value of 2^40, an impossible date and an unknown field are all refused.
TEST_F(StatementsTest, FieldRulesAsJetEnforcesThem)
{
    const std::string fifty(50, 'x');
    std::string cjk50;
    for (int i = 0; i < 50; ++i)
        cjk50 += "汉";
    const struct
    {
        const char* field;
        jet::Value value;
        bool accepted;
    } cases[] = {
        {"Title", fifty, true},
        {"Title", fifty + "y", false},
        {"Title", cjk50, true}, // 150 bytes, 50 characters
        {"Title", cjk50 + "字", false},
        {"Title", jet::Value(), true},
        {"Content", jet::Value(), false},
        {"BoardID", jet::Value(), false},
        {"BoardID", "12", true},
        {"BoardID", "twelve", false},
        {"BoardID", std::int64_t(1) << 40, false},
        {"DateAndTime", "2024-02-30 00:00:00", false},
        {"DateAndTime", "not a date", false},
        {"Nothing", 1, false},
    };
    // Each case opens its own recordset on art(1). Accepted values stay stored in that row for the
    // cases after them.
    for (const auto& c : cases) {
        auto rs =
            open(conn_, "Select * FROM [Article] WHERE ID='" + art(1) + "'", jet::adLockBatchOptimistic);
        try {
            rs->SetField(c.field, c.value);
            rs->UpdateBatch();
            EXPECT_TRUE(c.accepted) << c.field << " " << c.value.toString();
        } catch (const jet::Error& e) {
            EXPECT_FALSE(c.accepted) << c.field << ": " << e.what();
            // A refused value must fail as Constraint, or as NoSuchField for the unknown name, and
            // not with any other code.
            EXPECT_TRUE(e.code() == Code::Constraint || e.code() == Code::NoSuchField) << e.what();
        }
    }

    // Duplicate primary key, also when only the letter case differs; and a missing required field.
    for (const char* id : {"2024010100000011", "ABC", "abc"}) {
        auto rs = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("ID", id);
        rs->SetField("Content", "c");
        // "ABC" is the only new key and must be stored before "abc", so that the case-only
        // duplicate after it has something to collide with.
        if (std::string(id) == "ABC") {
            EXPECT_NO_THROW(rs->UpdateBatch());
            continue;
        }
        try {
            rs->UpdateBatch();
            ADD_FAILURE() << "duplicate key " << id << " stored";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), Code::Constraint) << e.what();
        }
    }
    // Only ID is set; the required Content is missing, so the save must fail.
    auto rs = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
    rs->AddNew();
    rs->SetField("ID", "no content");
    EXPECT_THROW(rs->UpdateBatch(), jet::Error);
}

// Dates come back as Date values formatted "YYYY-MM-DD HH:MM:SS". A row saved without a date gets
// the current local time, BoardID 0 and a Null Title.
TEST_F(StatementsTest, DatesAreStoredAsDatesAndNowIsLocalTime)
{
    auto rs = open(conn_, "Select * FROM [Article] WHERE ID='" + art(1) + "'");
    const jet::Value v = rs->Fields("DateAndTime");
    EXPECT_EQ(v.kind(), jet::Value::Kind::Date);
    EXPECT_EQ(v.toString(), "2024-01-01 10:00:00");

    {
        auto w = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        w->AddNew();
        w->SetField("ID", "defaulted");
        w->SetField("Content", "c");
        w->SetField("Author", 42); // numbers become text in a text field
        w->UpdateBatch();
        // Reading from w after UpdateBatch gives the stored value, which is text because Author is
        // a text field.
        EXPECT_EQ(w->Fields("Author").toString(), "42");
    }
    auto r = open(conn_, "Select * FROM [Article] WHERE ID='defaulted'");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX thread-safe form that fills the caller's tm.
    localtime_r(&now, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:", &local);
    // "%Y-%m-%d %H:" formats to 14 characters, so only the date and hour are compared, not the
    // minutes or seconds.
    EXPECT_EQ(r->Fields("DateAndTime").toString().substr(0, 14), expected);
    EXPECT_EQ(r->Fields("BoardID").toInt(), 0);
    EXPECT_EQ(r->Fields("Title").kind(), jet::Value::Kind::Null);
}

} // namespace
