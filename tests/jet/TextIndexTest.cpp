// SPDX-License-Identifier: MIT
// The text index must never change what a search finds: every keyword form runs through the
// index and through a plain scan of the same rows, and the two answers must be identical.
#include "JetTestSupport.h"

#include "platform/jet/CaseFold.h"
#include "platform/jet/Integrity.h"
#include "platform/jet/OffsetVfs.h"
#include "platform/jet/TextIndex.h"

#include <sqlite3.h>

#include <algorithm>

using namespace jettest;

namespace {

// Reaches the SQLite image of a data file directly, to put its index into a given state.
void rawExec(const std::string& path, const std::string& sql)
{
    setHeader(path, false);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, jet::detail::offsetVfsName()),
              SQLITE_OK);
    jet::detail::registerTextTokenizer(db);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg << " in " << sql;
}

// The first column of the first row a statement answers, as text.
std::string rawValue(const std::string& path, const std::string& sql)
{
    setHeader(path, false);
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, jet::detail::offsetVfsName()) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// The same through a connection with SQLite's own rules alone, as a program that folded ASCII
// letters only wrote the file.
void plainExec(const std::string& path, const std::string& sql)
{
    setHeader(path, false);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, jet::detail::offsetVfsName()),
              SQLITE_OK);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// Drops the index, as in a file written before the index existed.
const char* const kDropIndex =
    "DROP TABLE \"jet$fts$Article$Title\"; DROP TABLE \"jet$fts$Article$Content\"; DROP TABLE "
    "\"jet$textindex$Article\";"
    "DROP TRIGGER \"jet$fts$Article$Title$i\"; DROP TRIGGER \"jet$fts$Article$Title$u\";"
    "DROP TRIGGER \"jet$fts$Article$Title$d\"; DROP TRIGGER \"jet$fts$Article$Content$i\";"
    "DROP TRIGGER \"jet$fts$Article$Content$u\"; DROP TRIGGER \"jet$fts$Article$Content$d\";";

std::string sqlText(const std::string& k)
{
    std::string out;
    for (char c : k) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

struct Article
{
    std::string title, content;
    int board;
};

std::vector<Article> fixtureArticles()
{
    std::vector<Article> a = {
        {"Rainy Day", "It rained all day in the brain of the terrain.", 3},
        {"Spring rain", "春雨绵绵，润物细无声。", 3},
        {"rain", "rain", 4},
        {"RAIN", "Rain", 3},
        {"O'Neil", "Eugene O'Neil wrote plays; ONeil without the apostrophe.", 1},
        {"C++协程", "C++协程入门：co_await 与 co_yield", 2},
        {"协程", "Lua 协程与 Go 的 goroutine", 2},
        {"ＡＢＣ", "全角字母ＡＢＣ与ａｂｃ", 2},
        {"abc", "half width abc ABC", 3},
        {"今天😀开心", "表情 😀 与 😀😀 以及 𠀀 扩展汉字", 1},
        {"100% sure", "a_b_c and 50% off", 3},
        {"[abc]", "brackets [abc] and \"quoted\" text", 3},
        {"back\\slash", "C:\\path\\file and a \\ alone", 4},
        {"   ", "   ", 4},
        {"", "", 4},
        {"internationalization", "Internationalization and INTERNATIONAL and nation", 3},
        {"雨", "雨", 3},
        {"雨天", "今天下雨，雨天路滑", 3},
        {"春雨", "春雨贵如油", 4},
        {"中文English混合", "中文English混合text内容2024年", 1},
        {"stray", std::string("bytes \xA9 and \xEF\xBF\xBF and \xEF\xBF\xBD end"), 3},
        {"café", "Café au lait, CAFÉ noir", 3},
        {"long", std::string(4000, 'x') + "雨" + std::string(10, 'y'), 3},
        {"e", "E", 4},
        {"nul", std::string("before\0after 雨", 16), 4},
        // Common characters, which the index also lists as missing, beside a Null and an empty text.
        {"人的", "人人为我，我为人人。", 3},
        {"无题", "", 3},
        {"", "无题之人", 3},
        {"的确", "Every letter: the quick brown fox jumps over a lazy dog 0123456789", 3},
        // Letter case beyond ASCII: Latin, Greek (with both small sigmas), Cyrillic, the German
        // sharp s beside its capital, characters whose folding is shorter (KELVIN SIGN, long s)
        // or longer (Ⱥ) in bytes.
        {"CAFÉ", "CAFÉ CRÈME", 4},
        {"ΣΟΦΙΑ", "Η ΣΟΦΊΑ ΤΗΣ ΓΛΏΣΣΑΣ", 3},
        {"σοφια", "σοφίας λόγος", 4},
        {"ПРИВЕТ", "ПРИВЕТ, МИР", 3},
        {"привет", "привет мир", 4},
        {"Straße", "Straße", 3},
        {"STRASSE", "STRASSE", 3},
        {"ẞ", "GROẞ", 4},
        {"273\u212A", "273\u212A and \u017Fun", 3},
        {"Ⱥ", "ⱥ widens", 4},
        // Keywords with punctuation at their edges or of punctuation alone.
        {"C# 与 .NET", "用 C#、.NET 和 C++ 写 <b>粗体</b>；联系 e-mail: a@b.c", 2},
        {"email", "E-Mail and EMAIL, c+ and c + and c#sharp", 3},
        {"HTML", "<B>bold</B> <br> <bb> b> <b", 4},
        {".net", "dotnet vs .NET vs x.network ... end...", 1},
        {"--", "-- a -> b --> c ---- d -----", 4},
        // Phrases of common words: the whole phrase, its words apart, longer words around it, other
        // spaces or punctuation between them, and words of either script beside punctuation.
        {"The End", "At the end of the day. Bathe end often, the end.", 3},
        {"apart", "end of the road; the end, of course; THE  END OF; the\nend of", 4},
        {"mail", "re-mail, e-mailing, e - mail, e--mail and email-e", 1},
        {"Debian", "Debian项目 debian  项目 Debian 项目组 Debian-项目", 2},
        {"标点", "人，的 人, 的 人，，的 好人，的确", 3},
        // Pairs of words: words of a piece's length, one longer, one shorter, and a tab between.
        {"pairs", "Internationalization rules; abcdefgh ijk lmn; xabcdefgh ijk lmnop; ab\tcd ef", 4},
    };
    // Enough plain rows that the index, not a tiny table, answers.
    for (int i = 0; i < 40; ++i)
        a.push_back({"Filler " + std::to_string(i),
                     "Nothing to see here, number " + std::to_string(i * 7) + "。", i % 5});
    return a;
}

class TextIndexTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        path_ = makeDataFile();
        conn_ = connect(path_);
        fill(fixtureArticles());
    }

    void fill(const std::vector<Article>& articles)
    {
        auto rs = open(conn_, "Select * FROM [Article]", jet::adLockBatchOptimistic);
        for (const auto& a : articles) {
            rs->AddNew();
            rs->SetField("ID", "A" + std::to_string(next_++));
            rs->SetField("BoardID", a.board);
            rs->SetField("Title", a.title.empty() ? jet::Value() : jet::Value(a.title));
            rs->SetField("Content", a.content);
        }
        rs->UpdateBatch();
    }

    // A second file with the same rows whose index is switched off, so every search scans.
    std::string scanCopy()
    {
        const std::string copy = file("Scan.Dat");
        copyFile(path_, copy);
        rawExec(copy, "UPDATE \"jet$textindex$Article\" SET built=0, lim=9223372036854775807");
        return connect(copy);
    }

    static std::vector<std::string> statements(const std::string& k)
    {
        const std::string q = sqlText(k);
        const std::string like = "'%" + q + "%'";
        const std::vector<std::string> conditions = {
            "(Title Like " + like + ")",
            "(Content Like " + like + ")",
            "((Title Like " + like + ") OR (Content Like " + like + "))",
            "(Title='" + q + "')",
            "(Content='" + q + "')",
            "((Title='" + q + "') OR (Content='" + q + "'))",
        };
        std::vector<std::string> out;
        for (const auto& c : conditions) {
            out.push_back("Select * FROM [Article] WHERE " + c);
            out.push_back("Select * FROM [Article] WHERE " + c + " AND (BoardID=3)");
        }
        // Both columns at once, a category before the text, and an OR beside a non-text test.
        out.push_back("Select * FROM [Article] WHERE (Title Like " + like + ") AND (Content Like " + like +
                      ")");
        out.push_back("Select * FROM [Article] WHERE (BoardID=3) AND (ClassID=0) AND ((Title='" + q +
                      "') OR (Content Like " + like + "))");
        out.push_back("Select * FROM [Article] WHERE (Content Like " + like + ") OR (BoardID=4)");
        return out;
    }

    static const std::vector<std::string>& keywords()
    {
        static const std::vector<std::string> k = {
            "雨",
            "雨天",
            "春雨绵绵",
            "春雨",
            "天下雨",
            "rain",
            "Rain",
            "RAIN",
            "ra",
            "r",
            "ain",
            "ONeil",
            "O'Neil",
            "%",
            "_",
            "50%",
            "a_b",
            "[abc]",
            "[",
            "\"",
            "\"quoted\"",
            "\\",
            "back\\slash",
            "C:\\path",
            std::string(4000, 'x'),
            std::string(4000, 'x') + "雨",
            " ",
            "   ",
            "😀",
            "😀😀",
            "𠀀",
            "今天😀开心",
            "C++协程",
            "c++",
            "协程",
            "++",
            "ＡＢＣ",
            "ａｂｃ",
            "abc",
            "internationalization",
            "INTERNATIONALIZATIONS",
            "nation",
            "ationaliz",
            "中文English混合",
            "english混",
            "2024年",
            "xyzzy",
            "\xEF\xBF\xBD",
            "\xC2\xA9",
            "é",
            "É",
            "café",
            "e",
            "to see",
            "number 14",
            "。",
            "，",
            "Filler 1",
            "rained all",
            "Lua 协程",
            "English混合",
            "half width",
            "national",
            "internationa",
            "lization",
            "ternationaliza",
            "\xA9 and",
            "xx雨y",
            "after",
            "before",
            "人",
            "的",
            "我",
            "人人",
            "o",
            "0",
            "Z",
            "CAFÉ",
            "Café",
            "crème",
            "ΣΟΦΙΑ",
            "σοφια",
            "ΣΟΦΊΑΣ",
            "γλώσσας",
            "ς",
            "Σ",
            "привет",
            "ПРИВЕТ, мир",
            "Мир",
            "ß",
            "ẞ",
            "ss",
            "strasse",
            "273k",
            "K",
            "k",
            "\u212A",
            "sun",
            "\u017F",
            "ⱥ",
            "Ⱥ widens",
            "C#",
            "c#",
            "C# ",
            ".NET",
            ".net",
            "x.net",
            "e-mail",
            "E-MAIL",
            "<b>",
            "</b>",
            "<b",
            "b>",
            "<",
            "c+",
            "c +",
            "C++ 写",
            "a@b.c",
            "@",
            "...",
            "... end",
            "->",
            "---",
            "-----",
            "------",
            "--> c",
            "、.NET",
            "：",
            "the end of",
            "The End Of",
            "he end of",
            "the end",
            "end of the",
            "end often",
            "the  end of",
            "the end, of",
            "the end.",
            "day. Bathe",
            "e-mail,",
            "re-mail",
            "e - mail",
            "e--mail",
            "email-e",
            "Debian 项目",
            "debian  项目",
            "n 项目组",
            "Debian-项",
            "人，的",
            "人，，的",
            "好人，的确",
            "人, 的",
            "ization rules",
            "internationalization rules;",
            "abcdefgh ijk lmn",
            "bcdefgh ijk lmn;",
            "xabcdefgh ijk l",
            "abcdefgh ijk lmnop",
            "ab\tcd ef",
            "b\tcd e",
            "ab cd ef",
            "rules; abc",
            // Three words decided by the index alone, and their near misses.
            "e end o",
            "thE eNd oF",
            "bathe end of",
            "t end of",
            "end of t",
            "h ijk l",
            "fgh ijk lmno",
            "the\nend of",
            "end, of c",
            // Two words joined by punctuation, one of a single character.
            "b.c",
            "l-e",
            "e-mailing",
            "x.networ",
            "a_b",
        };
        return k;
    }

    std::string path_;
    std::string conn_;
    int next_ = 1;
};

TEST_F(TextIndexTest, EveryKeywordFindsTheRowsOfAScan)
{
    const std::string scan = scanCopy();
    for (const auto& k : keywords()) {
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql.substr(0, 200));
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    }
    // The keywords must not all miss: the comparison above would then prove nothing.
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Title Like '%rain%')", "ID").size(), 4u);
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%雨%')", "ID").size(), 5u);
}

TEST_F(TextIndexTest, LettersOfEveryScriptAreComparedWithoutCase)
{
    // Each character is taken at its simple case folding: "ß" and "ẞ" meet, "ss" stays apart.
    struct Case
    {
        std::string condition;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"Title Like '%CAFÉ%'", {"CAFÉ", "café"}}, {"Title = 'Café'", {"CAFÉ", "café"}},
        {"Title = 'Σοφια'", {"σοφια", "ΣΟΦΙΑ"}},   {"Content Like '%ΣΟΦΊΑΣ%'", {"σοφια"}},
        {"Content Like '%γλώσσας%'", {"ΣΟΦΙΑ"}},   {"Title Like '%прив%'", {"ПРИВЕТ", "привет"}},
        {"Content = 'привет МИР'", {"привет"}},    {"Title Like '%ß%'", {"Straße", "ẞ"}},
        {"Title = 'strasse'", {"STRASSE"}},        {"Title Like '%273k%'", {"273\u212A"}},
        {"Content Like '%sun%'", {"273\u212A"}},   {"Title = 'ⱥ'", {"Ⱥ"}},
        {"Content Like '%Ⱥ WIDENS%'", {"Ⱥ"}},
    };
    const std::string scan = scanCopy();
    for (const Case& c : cases) {
        const std::string sql = "Select * FROM [Article] WHERE (" + c.condition + ")";
        SCOPED_TRACE(sql);
        std::vector<std::string> want = c.titles;
        std::sort(want.begin(), want.end());
        for (const std::string& conn : {conn_, scan}) {
            std::vector<std::string> got = column(conn, sql, "Title");
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
        }
    }
}

TEST_F(TextIndexTest, SearchesComeFromTheIndex)
{
    // With the index emptied behind the engine's back, an indexed search finds nothing, so the
    // rows above did come from the index; a pattern the index can not serve still scans.
    rawExec(path_,
            "INSERT INTO \"jet$fts$Article$Content\"(\"jet$fts$Article$Content\") VALUES('delete-all')");
    EXPECT_TRUE(column(conn_, "Select * FROM [Article] WHERE (Content Like '%雨%')", "ID").empty());
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%雨_%')", "ID").size(), 4u);
}

TEST_F(TextIndexTest, KeywordsOfAnyShapeAreAnsweredByTheIndex)
{
    // Every shape of keyword is looked up in the index, not found by reading every row: the rows
    // agree with a scan, and with the index emptied behind the engine's back the same searches
    // find nothing. Some the index decides alone; the others are checked on its few rows.
    struct Case
    {
        const char* keyword;
        bool found; // some content holds it
        bool decides;
    };
    const std::vector<Case> cases = {
        {"C++", true, true},
        {"C#", true, true},
        {"c +", true, true},
        {".NET", true, true},
        {"e-mail", true, true},
        {"<b>", true, false},
        {"</b>", true, false},
        {"<", true, true},
        {"b>", true, true},
        {"...", true, true},
        {"-----", true, false},
        {"--> c", true, true},
        {"雨天路滑", true, false},
        {"rained all", true, false},
        {"xyzzy", false, true},
        {"人", true, true},
        {"E", true, true},
        {"、.NET", true, false},
        {"a@b.c", true, true},
        {"#s", true, true},
        {"bold</", true, true},
        {"#sharp", true, true},
        {".network", true, true},
        {"Internationalization ", true, false},
        {" INTERNATIONAL", true, false},
        {".nets", false, true},
        {"the end of", true, true},
        {"he end of", true, true},
        {"end, of", true, false},
        {"Debian 项目", true, false},
        {"人，的", true, false},
        {"the end of the world", false, false},
    };
    const std::string scan = scanCopy();
    auto contentRows = [](const std::string& conn, const char* k) {
        return column(conn, "Select * FROM [Article] WHERE (Content Like '%" + sqlText(k) + "%')", "ID");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const jet::detail::TextQuery q = jet::detail::textQueryFor(c.keyword);
        EXPECT_FALSE(q.match.empty());
        EXPECT_EQ(q.exact, c.decides);
        EXPECT_EQ(contentRows(conn_, c.keyword), contentRows(scan, c.keyword));
        EXPECT_EQ(contentRows(conn_, c.keyword).empty(), !c.found);
    }
    rawExec(path_,
            "INSERT INTO \"jet$fts$Article$Content\"(\"jet$fts$Article$Content\") VALUES('delete-all')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_TRUE(contentRows(conn_, c.keyword).empty());
    }
}

// A keyword with prefix terms is first asked by its whole tokens alone; when those leave many
// rows the prefix terms narrow them. Either way the rows are those of a scan.
TEST_F(TextIndexTest, ManyRowsHoldingTheWholeTokensStillGiveTheRowsOfAScan)
{
    std::vector<Article> many;
    for (int i = 0; i < 2500; ++i) {
        // Every row meets "n 项" as the keyword does; a few hold the keyword's words too.
        const std::string word = i % 500 == 0 ? "Debian" : i % 2 ? "Ubuntun" : "plain";
        many.push_back({"t", word + " 项目 and then n 项目", 3});
    }
    fill(many);
    const std::string scan = scanCopy();
    for (const char* k : {"Debian 项目", "ebian 项目", "tun 项目", "n 项目"}) {
        SCOPED_TRACE(k);
        const std::string sql = "Select * FROM [Article] WHERE (Content Like '%" + sqlText(k) + "%')";
        const std::vector<std::string> rows = column(conn_, sql, "ID");
        EXPECT_EQ(rows, column(scan, sql, "ID"));
        EXPECT_FALSE(rows.empty());
    }
}

TEST_F(TextIndexTest, CommonCharactersStayExactOnAKeptConnection)
{
    // A kept connection that has read both lists of a very common character remembers every
    // row and answers the next such searches as all rows less those that lack it. Rows changed
    // by this connection, by another one, or added and taken back must all be seen.
    jet::KeptFiles::SetJournalMode(jet::JournalMode::Rollback);
    jet::KeptFiles::Keep(path_);
    // Reading ahead at start leaves the kept connection with every row already.
    jet::TextIndex::Warm(conn_);
    auto agree = [&](const std::string& when) {
        SCOPED_TRACE(when);
        for (const std::string k : {"人", "e", "的", "a"})
            for (const std::string& sql : {"Select * FROM [Article] WHERE (Content Like '%" + k + "%')",
                                           "Select * FROM [Article] WHERE ((Title Like '%" + k +
                                               "%') OR (Content Like '%" + k + "%'))"}) {
                SCOPED_TRACE(sql);
                const std::vector<std::string> first = column(conn_, sql, "ID");
                const std::vector<std::string> again = column(conn_, sql, "ID");
                const long count = open(conn_, sql)->RecordCount();
                jet::TextIndex::SetUsedForSearches(false);
                const std::vector<std::string> scanned = column(conn_, sql, "ID");
                jet::TextIndex::SetUsedForSearches(true);
                EXPECT_EQ(first, scanned);
                EXPECT_EQ(again, scanned);
                EXPECT_EQ(count, long(scanned.size()));
            }
    };
    agree("at first");
    fill({{"新", "人人都有 e 和 a 的", 3}});
    run(conn_, "Delete * FROM [Article] WHERE Title='Spring rain'");
    agree("after changes on this connection");
    rawExec(path_, "DELETE FROM \"Article\" WHERE \"Title\"='人的'");
    agree("after a change by another connection");
    {
        // Read before and after a change inside one unit of work, which is then taken back.
        jet::Transaction work;
        const std::string sql = "Select * FROM [Article] WHERE (Content Like '%人%')";
        const std::size_t before = column(conn_, sql, "ID").size();
        fill({{"撤销", "人 e a 的", 3}});
        EXPECT_EQ(column(conn_, sql, "ID").size(), before + 1);
        EXPECT_EQ(open(conn_, sql)->RecordCount(), long(before + 1));
        work.Rollback();
    }
    agree("after a change taken back");
    jet::KeptFiles::ReleaseAll();
    jet::KeptFiles::SetJournalMode(jet::JournalMode::WalNormal);
}

TEST_F(TextIndexTest, PiecesMergedStepByStepGiveTheRowsOfAScan)
{
    // Every commit adds a piece to the index; merging folds them into one a few pages at a time,
    // with rows written between the steps, and every search answers as a scan does throughout.
    for (int round = 0; round < 6; ++round)
        fill(fixtureArticles());
    const int before = jet::TextIndex::Pieces(conn_);
    ASSERT_GT(before, 1);
    int steps = 0;
    while (jet::TextIndex::Merge(conn_, 2)) {
        ASSERT_LT(++steps, 10000);
        if (steps == 3)
            fill({{"merged", "written while the pieces merge: the end of 雨天", 3}});
    }
    EXPECT_GT(steps, 3);
    EXPECT_EQ(jet::TextIndex::Pieces(conn_), 1);
    EXPECT_FALSE(jet::TextIndex::Merge(conn_, 2)); // one piece: nothing left to do
    const std::string scan = scanCopy();
    for (const auto& k :
         {std::string("the end of"), std::string("雨天"), std::string("e-mail"), std::string("rain")})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql.substr(0, 200));
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    EXPECT_EQ(jet::CheckDataFile(path_, jet::CheckDepth::Thorough), "");
}

TEST_F(TextIndexTest, ABuildMergesPiecesBetweenItsStepsAndTheIndexMergesItselfAgainAfter)
{
    // While the index is built, its writes merge nothing: a step that met a merge would take as
    // long as the pieces merged. The build merges them between its steps instead; once complete,
    // the index merges its pieces as rows are written again.
    const auto automerge = [&](const std::string& path) {
        std::vector<std::string> values;
        for (const char* column : {"Title", "Content"})
            values.push_back(rawValue(path, std::string("SELECT coalesce((SELECT v FROM \"jet$fts$Article$") +
                                                column + "_config\" WHERE k='automerge'), 'default')"));
        return values;
    };
    for (int round = 0; round < 3; ++round)
        fill(fixtureArticles());
    rawExec(path_, kDropIndex);
    ASSERT_FALSE(jet::TextIndex::Progress(conn_).complete);
    EXPECT_EQ(automerge(path_), (std::vector<std::string>{"0", "0"}));
    int merges = 0;
    while (!jet::TextIndex::Build(conn_, 3).complete)
        while (jet::TextIndex::MergeWhileBuilding(conn_, 2))
            ASSERT_LT(++merges, 100000);
    EXPECT_GT(merges, 0);
    EXPECT_FALSE(jet::TextIndex::MergeWhileBuilding(conn_, 2)); // complete: not its work
    EXPECT_EQ(automerge(path_), (std::vector<std::string>{"4", "4"}));

    for (int i = 0; i < 8; ++i)
        fill({{"one by one " + std::to_string(i), "逐条写入的雨 " + std::to_string(i), 3}});
    const std::string scan = scanCopy();
    for (const std::string k : {"rain", "雨", "逐条", "one by one 3", "春雨"})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql.substr(0, 200));
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }

    // A table without rows has nothing to build: its index merges as usual from the start.
    const std::string empty = makeDataFile("empty.Dat");
    rawExec(empty, kDropIndex);
    EXPECT_TRUE(jet::TextIndex::Progress(connect(empty)).complete);
    EXPECT_EQ(automerge(empty), (std::vector<std::string>{"default", "default"}));
}

TEST_F(TextIndexTest, ChangesAreIndexedInTheirTransaction)
{
    // Update, delete and a failed save leave the index as the rows are.
    run(conn_, "Delete * FROM [Article] WHERE Title='Rainy Day'");
    {
        auto rs = open(conn_, "Select * FROM [Article] WHERE Title='rain'", jet::adLockBatchOptimistic);
        rs->SetField("Title", "drizzle");
        rs->SetField("Content", "薄雾");
        rs->UpdateBatch();
    }
    {
        // A value becoming Null and a Null becoming a value.
        auto rs = open(conn_, "Select * FROM [Article] WHERE Title='人的'", jet::adLockBatchOptimistic);
        rs->SetField("Title", jet::Value());
        rs->UpdateBatch();
        rs = open(conn_, "Select * FROM [Article] WHERE Content='无题之人'", jet::adLockBatchOptimistic);
        rs->SetField("Title", "有人");
        rs->UpdateBatch();
    }
    {
        auto rs =
            open(conn_, "Select * FROM [Article] WHERE Title='Spring rain'", jet::adLockBatchOptimistic);
        // One batch: a changed row and a new row whose ID is taken. The batch fails as a whole,
        // and the index must not keep the change either.
        rs->SetField("Content", "changed");
        rs->AddNew();
        rs->SetField("ID", "A5"); // O'Neil's
        rs->SetField("Title", "zz duplicate");
        rs->SetField("Content", "changed");
        EXPECT_THROW(rs->UpdateBatch(), jet::Error);
    }
    const std::string scan = scanCopy();
    for (const std::string k : {"rain", "drizzle", "薄雾", "雨", "changed", "zz", "人", "我", "e"})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%薄雾%')", "ID").size(), 1u);
}

TEST_F(TextIndexTest, RowsAddedTogetherEnterTheIndexAsTheirTransactionCommits)
{
    {
        jet::Transaction work;
        jet::TextIndex::AddAtCommit(conn_, "Article");
        fill({{"held rain", "雨中的新文章", 3}, {"held two", "第二篇", 4}, {"to go", "删掉的雨", 3}});
        // Held back until the commit, while the transaction's own searches find its rows by reading them.
        EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%新文章%')", "ID").size(), 1u);
        {
            auto rs =
                open(conn_, "Select * FROM [Article] WHERE Title='held two'", jet::adLockBatchOptimistic);
            rs->SetField("Content", "改过的雨");
            rs->UpdateBatch();
        }
        run(conn_, "Update [Article] SET Title='rain, changed' WHERE Title='Rainy Day'");
        run(conn_, "Delete * FROM [Article] WHERE Title='to go'");
        work.Commit();
    }
    {
        // Taken back: neither its rows nor its hold on the index stay.
        jet::Transaction work;
        jet::TextIndex::AddAtCommit(conn_, "Article");
        fill({{"gone rain", "不会留下的雨", 3}});
        work.Rollback();
    }
    fill({{"after rain", "之后的雨", 3}});
    EXPECT_TRUE(jet::TextIndex::Progress(conn_).complete);

    const std::string scan = scanCopy();
    for (const std::string k :
         {"rain", "雨", "held", "新文章", "改过", "第二篇", "删掉", "不会", "之后", "changed"})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%雨%')", "ID").size(), 8u);
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Title Like '%changed%')", "ID").size(), 1u);
}

TEST_F(TextIndexTest, OldFileIsIndexedInStepsWhileItChanges)
{
    rawExec(path_, kDropIndex);
    // The first open makes the index's tables; until the rows are in, searches scan.
    jet::TextIndexProgress p = jet::TextIndex::Progress(conn_);
    EXPECT_FALSE(p.complete);
    EXPECT_EQ(p.done, 0);
    EXPECT_EQ(p.total, std::int64_t(fixtureArticles().size()));
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%雨%')", "ID").size(), 5u);

    p = jet::TextIndex::Build(conn_, 10);
    EXPECT_EQ(p.done, 10);
    // Changes on both sides of the build's position while it runs: rows already indexed, rows
    // still waiting, and new rows.
    run(conn_, "Delete * FROM [Article] WHERE Title='Rainy Day'"); // indexed already
    run(conn_, "Delete * FROM [Article] WHERE Title='雨天'");      // still waiting
    run(conn_, "Update [Article] SET Title='rain again' WHERE Title='rain'");
    run(conn_, "Update [Article] SET Title='春雨 renamed' WHERE Title='春雨'");
    fill({{"new rain", "新的雨", 3}});
    // A step that never commits (the process ends in it) leaves the file as it was.
    rawExec(path_, "BEGIN; UPDATE \"jet$textindex$Article\" SET built=lim; ROLLBACK;");
    while (!(p = jet::TextIndex::Build(conn_, 7)).complete) {
    }
    EXPECT_EQ(p.done, p.total);
    fill({{"after", "完成后的雨", 3}});

    const std::string scan = scanCopy();
    for (const std::string k : {"rain", "雨", "春雨", "Filler", "again", "renamed", "新的", "完成"})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%雨%')", "ID").size(), 6u);
}

TEST_F(TextIndexTest, AStepOutOfTimeLeavesItsOtherRowsForTheNext)
{
    // Long articles take their time to index: a step with a budget of a millisecond ends after
    // the first of them, and the steps after it take up exactly where it stopped.
    std::string lengthy;
    for (int i = 0; i < 4000; ++i)
        lengthy += "春雨 rain " + std::to_string(i) + " ";
    fill({{"long 1", lengthy + "标记一", 3},
          {"long 2", lengthy + "标记二", 3},
          {"long 3", lengthy + "标记三", 3}});
    rawExec(path_, kDropIndex);
    jet::TextIndexProgress p = jet::TextIndex::Build(conn_, 1000, 1);
    EXPECT_LT(p.done, p.total);
    int steps = 1;
    while (!(p = jet::TextIndex::Build(conn_, 1000, 1)).complete)
        ++steps;
    EXPECT_GE(steps, 3);
    EXPECT_EQ(p.done, p.total);
    const std::string scan = scanCopy();
    for (const std::string k : {"标记一", "标记二", "标记三", "rain 3999", "雨", "Filler"})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%标记%')", "ID").size(), 3u);
}

TEST_F(TextIndexTest, IndexOfAnOlderFormIsMadeAgain)
{
    // An index whose tables carry an older form of the tokens: opening the file replaces it with
    // the current form, built in steps, and searches agree with a scan again.
    for (const char* tokenizer : {"jet_text", "jet_text 2", "jet_text 3", "jet_text 4", "jet_text 5"}) {
        SCOPED_TRACE(tokenizer);
        const std::string fts = std::string(" USING fts5(%1, content='', detail=none, columnsize=0, "
                                            "tokenize='") +
                                tokenizer + "');";
        auto table = [&](const std::string& column) {
            std::string sql = "CREATE VIRTUAL TABLE \"jet$fts$Article$" + column + "\"" + fts;
            return sql.replace(sql.find("%1"), 2, "\"" + column + "\"");
        };
        rawExec(path_, std::string(kDropIndex) + table("Title") + table("Content") +
                           "CREATE TABLE \"jet$textindex\"(id INTEGER PRIMARY KEY CHECK(id=1), built INTEGER "
                           "NOT NULL, lim INTEGER NOT NULL); INSERT INTO \"jet$textindex\" VALUES(1, 0, 0);");
        jet::TextIndexProgress p = jet::TextIndex::Progress(conn_);
        EXPECT_FALSE(p.complete);
        while (!(p = jet::TextIndex::Build(conn_, 25)).complete) {
        }
        const std::string scan = scanCopy();
        for (const std::string k : {"rained all", "Lua 协程", "English混合", "rain", "e", "人", "café",
                                    "σοφια", "C++", "<b>", "..."})
            for (const auto& sql : statements(k)) {
                SCOPED_TRACE(sql);
                EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
            }
        EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%Lua 协程%')", "ID").size(),
                  1u);
    }
}

TEST_F(TextIndexTest, TheStateAFileKeptForItsOnlyIndexedTableIsTakenOverWithoutARebuild)
{
    // Files of this form from before every indexed table kept its own state: their triggers read
    // the one shared state. Opening hands it to the table; the index stays complete and in step.
    rawExec(path_, "ALTER TABLE \"jet$textindex$Article\" RENAME TO \"jet$textindex\"");
    const jet::TextIndexProgress p = jet::TextIndex::Progress(conn_);
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.done, p.total);
    fill({{"after the hand-over", "交接之后的雨", 3}});
    run(conn_, "Delete * FROM [Article] WHERE Title='Rainy Day'");
    const std::string scan = scanCopy();
    for (const std::string k : {"雨", "hand-over", "Rainy", "交接"})
        for (const auto& sql : statements(k)) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(column(conn_, sql, "ID"), column(scan, sql, "ID"));
        }
    EXPECT_EQ(column(conn_, "Select * FROM [Article] WHERE (Content Like '%交接%')", "ID").size(), 1u);
}

TEST_F(TextIndexTest, KeysOrderedByTheOlderRuleAreOrderedAgain)
{
    // A file of the third form whose category names were put in order by SQLite's own NOCASE,
    // which folds ASCII letters only: under the fold of every script its index is out of order.
    rawExec(path_, std::string(kDropIndex) +
                       "CREATE VIRTUAL TABLE \"jet$fts$Article$Title\" USING fts5(\"Title\", content='', "
                       "detail=none, columnsize=0, tokenize='jet_text 3');"
                       "CREATE VIRTUAL TABLE \"jet$fts$Article$Content\" USING fts5(\"Content\", content='', "
                       "detail=none, columnsize=0, tokenize='jet_text 3');"
                       "CREATE TABLE \"jet$textindex\"(id INTEGER PRIMARY KEY CHECK(id=1), built INTEGER NOT "
                       "NULL, lim INTEGER NOT NULL); INSERT INTO \"jet$textindex\" VALUES(1, 0, 0);");
    plainExec(path_, "INSERT INTO \"Board\"(\"Class\") VALUES ('éclair'), ('Zeta'), ('ÉCLAIR'), ('Ärger'), "
                     "('ärger'), ('Ωmega'), ('ωmega')");
    EXPECT_NE(jet::CheckDataFile(path_, jet::CheckDepth::Thorough), "");

    // The first opening makes the index of the fourth form and puts the keys in order again.
    jet::TextIndex::Progress(conn_);
    EXPECT_EQ(jet::CheckDataFile(path_, jet::CheckDepth::Thorough), "");
    for (const char* name : {"ÉCLAIR", "ärger", "ΩMEGA"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            column(conn_, std::string("Select * FROM [Board] WHERE (Class='") + name + "')", "Class").size(),
            2u);
    }
}

TEST(TextChecks, LikeCheckerAgreesWithSqliteOnAnyBytes)
{
    // The checker must answer as the connection's LIKE does (SQLite's matching on the case-folded
    // texts). Well-formed text is searched as bytes; malformed bytes that SQLite reads as other
    // characters (a stray continuation byte, an over-long form, U+FFFF, a surrogate, a lead
    // with extra continuation bytes) and a NUL inside must still give SQLite's answers.
    const std::vector<std::string> texts = {
        "Plain ASCII text, Mixed Case",
        "中文English混合text",
        "bytes \xA9 and more",
        "over-long \xE0\x82\xA9 here",
        "extra \xC2\xA9\x80 tail",
        "max \xEF\xBF\xBF and \xEF\xBF\xBD",
        "surrogate \xED\xA0\x80 x",
        "beyond \xF4\x90\x80\x80 y",
        "lead \xF8\x88 z",
        "cut \xE9\xA1",
        "\xE9\xA1\xB9",
        "CAFÉ ΣΟΦΙΑ 273\u212A",
        "CAFÉ \xA9 ΣΟΦΙΑ",
        std::string("abc\0def", 7),
        "",
        // Keys with punctuation or digits are looked for from that byte on.
        "Send E-Mail to e-mail@X.NET, not e-mai",
        "c++ and C# and .NET in 2024; C+",
        "--a-b-a-b-",
        "x.y\x80 and X.Y",
        "-",
    };
    const std::vector<std::string> keys = {
        "©",     "\xA9", "a",        "ABC",    "def",  "\xEF\xBF\xBD", "english混", "项",   "C项",
        "mixed", "é",    "\xE9\xA1", "t, M",   "tail", " x",           "z",         "café", "σοφ",
        "3k",    "Ë",    "e-mail",   "E-MAIL", "-",    "c++",          "C#",        ".net", "2024",
        "a-b-",  "x.y",  "@x.net",   "e-mai",  "c+ ",  "--a"};
    for (const auto& text : texts) {
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::PrintToString(text) + " / " + testing::PrintToString(k));
            const std::string pattern = "%" + k + "%";
            const bool sqlite = jet::detail::likeFolded(pattern.c_str(), text.c_str());
            EXPECT_EQ(jet::detail::LikeChecker(k).matches(text.c_str(), text.size()), sqlite);
        }
    }
    EXPECT_TRUE(jet::detail::wellFormedUtf8(texts[1].data(), texts[1].size()));
    EXPECT_FALSE(jet::detail::wellFormedUtf8(texts[3].data(), texts[3].size()));
}

TEST(TextChecks, AnAsciiKeyIsFoundAtEveryPlaceOfALongText)
{
    // Long texts are searched many bytes at a time by the key's two ends: a key at every offset,
    // in either case, beside near misses (both ends right, a byte between wrong), with a
    // continuation byte after it, and among bytes above ASCII, must still get SQLite's answer.
    const std::string filler = "xx tge enf of THE-END-OF \xE4\xB8\xAD the  end of tHe eNd oX ";
    const std::vector<std::string> keys = {"the end of", "of", "t", "e eN", "x t", "the end o"};
    const std::vector<std::string> placed = {"The End Of", "the end of", "THE END OF\x80"};
    for (const auto& k : keys) {
        for (const auto& p : placed) {
            for (std::size_t at = 0; at <= filler.size(); ++at) {
                SCOPED_TRACE(k + " / " + p + " at " + std::to_string(at));
                const std::string text = filler.substr(0, at) + p + filler.substr(at) + filler;
                const bool sqlite = jet::detail::likeFolded(("%" + k + "%").c_str(), text.c_str());
                ASSERT_EQ(jet::detail::LikeChecker(k).matches(text.c_str(), text.size()), sqlite);
            }
        }
        SCOPED_TRACE(k + " alone");
        ASSERT_EQ(jet::detail::LikeChecker(k).matches(filler.c_str(), filler.size()),
                  jet::detail::likeFolded(("%" + k + "%").c_str(), filler.c_str()));
    }
}

TEST(TextChecks, LikeFindsWhatSqliteFindsInTheFoldedTexts)
{
    // The connection's LIKE reads the texts unfolded where that cannot change the answer (ASCII
    // patterns, patterns of characters without case); it must answer as SQLite does on both
    // texts folded, stray bytes next to characters that fold included.
    const std::vector<std::string> texts = {
        "Plain ASCII, Mixed Case",       "CAFÉ ΣΟΦΙΑ 下雨天 “quoted”",     "273\u212A and \u017Fun",
        "\u212A\x80 stray after KELVIN", "\u2126\x80\x80 OHM with strays", "É\x80 then \xC3\x89\x80\x80",
        "bytes \xA9 and \xE9\xA1",       std::string("NUL\0 after", 11),
    };
    const std::vector<std::string> patterns = {
        "%case%", "%CASE%", "%k%",    "%s%",  "%3_a%",    "%_\x80%",   "%\u212A%", "%ω%",  "%Ω\x80%",
        "%café%", "%σοφ%",  "%下雨%", "%㉀%", "%\u3A40%", "%_ stray%", "%un",      "273%", "%after%",
    };
    for (const auto& t : texts)
        for (const auto& p : patterns) {
            SCOPED_TRACE(testing::PrintToString(t) + " / " + testing::PrintToString(p));
            const std::string ft = jet::detail::foldText(t), fp = jet::detail::foldText(p);
            EXPECT_EQ(jet::detail::likeFolded(p.c_str(), t.c_str()),
                      sqlite3_strlike(fp.c_str(), ft.c_str(), 0) == 0);
        }
}

TEST(TextTokens, WordsGivePiecesAndWideTextGivesCharactersAndPairs)
{
    // Words: every 1- and 2-letter piece and the longer piece from each position, lower-cased.
    // Wide text: every character and every pair of neighbours; a word next to it makes no pair.
    std::vector<std::string> got = jet::detail::textTokens("Abcd, 下雨天x", 1);
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = {"a", "ab", "abcd", "b",  "bc",   "bcd", "c", "cd",
                                     "d", "下", "下雨", "雨", "雨天", "天",  "x"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    // The second form adds the junctions between runs (with the punctuation between them),
    // the length in bytes, and a mark on malformed text.
    got = jet::detail::textTokens("Abcd, 下雨天x", 2);
    std::sort(got.begin(), got.end());
    for (const char* extra : {"\x01"
                              "d, 下",
                              "\x01"
                              "天x",
                              "\x02"
                              "16"})
        want.push_back(extra);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The third form names the common characters a value lacks; a Null is indexed as an empty
    // text and so lacks them all.
    got = jet::detail::textTokens("Abcd, 下雨天x", 3);
    auto has = [](const std::vector<std::string>& tokens, const std::string& t) {
        return std::find(tokens.begin(), tokens.end(), t) != tokens.end();
    };
    for (const char* lacking : {"e", "0", "z", "的", "人"})
        EXPECT_TRUE(has(got, std::string("\x04") + lacking)) << lacking;
    for (const char* holding : {"a", "d", "x", "下", "天"})
        EXPECT_FALSE(has(got, std::string("\x04") + holding)) << holding;
    EXPECT_FALSE(has(got, "\x04雨")); // not one of the common characters
    const std::vector<std::string> empty = jet::detail::textTokens("", 3);
    for (const char* lacking : {"a", "9", "的", "员"})
        EXPECT_TRUE(has(empty, std::string("\x04") + lacking)) << lacking;
    EXPECT_EQ(jet::detail::textQueryFor("人").absentMatch, "\"\x04人\"");
    EXPECT_EQ(jet::detail::textQueryFor("E").absentMatch, "\"\x04"
                                                          "e\"");
    // Only a single common character, searched with Like in the third form, has that list.
    struct NoList
    {
        const char* k;
        int version;
        bool equality;
    };
    for (const NoList& c : {NoList{"雨", 3, false}, NoList{"人人", 3, false}, NoList{"人 ", 3, false},
                            NoList{",", 3, false}, NoList{"人", 2, false}, NoList{"人", 3, true}})
        EXPECT_TRUE(jet::detail::textQueryFor(c.k, c.version, c.equality).absentMatch.empty()) << c.k;

    // The fifth form adds punctuation and spaces with the character on either side of them, and
    // the pieces of up to four of them alone.
    got = jet::detail::textTokens("C++ <b>", 5);
    for (const char* edge : {"\x05"
                             "c+",
                             "\x05"
                             "c++",
                             "\x05"
                             "c++ ",
                             "\x05"
                             "c++ <",
                             "\x06"
                             "<b",
                             "\x06"
                             "+ <b",
                             "\x05"
                             "b>",
                             "\x07"
                             "++ <",
                             "\x07"
                             ">"})
        EXPECT_TRUE(has(got, edge)) << testing::PrintToString(std::string(edge));
    EXPECT_FALSE(has(jet::detail::textTokens("C++  <b>", 5), "\x06++  <b")); // at most four of them
    EXPECT_FALSE(has(jet::detail::textTokens("C++ <b>", 4), "\x05c++"));
    // The sixth form puts a word's piece in place of its one character: its last piece reversed
    // after the punctuation that follows it, its first piece after the punctuation before it.
    got = jet::detail::textTokens("Hello, world", 6);
    for (const char* edge : {"\x05,olleh", "\x05, olleh", "\x06 world", "\x06, world", "\x07, "})
        EXPECT_TRUE(has(got, edge)) << testing::PrintToString(std::string(edge));
    EXPECT_FALSE(has(got, "\x05o,"));
    EXPECT_EQ(jet::detail::textQueryFor(".NET").match, "\"\x06.net\" *");
    EXPECT_EQ(jet::detail::textQueryFor("C++").match, "\"\x05++c\" *");
    // Inside a keyword, the spaces between two words ask for the tokens of both their sides,
    // which name the words: the rows where a word the keyword holds whole meets those spaces,
    // not every row that holds the words somewhere. Such a token leaves out the words' own terms
    // and the prefix terms of the words at the ends, which read the lists of many tokens.
    const std::string phrase = jet::detail::textQueryFor("the end of", 6).match;
    for (const char* side : {"\"\x06 end\"", "\"\x05 dne\""})
        EXPECT_NE(phrase.find(side), std::string::npos) << testing::PrintToString(std::string(side));
    EXPECT_EQ(phrase.find("\"end\""), std::string::npos) << phrase;
    EXPECT_EQ(phrase.find('*'), std::string::npos) << phrase;
    EXPECT_NE(jet::detail::textQueryFor("e-mail", 8).match.find("\"\x06-mail\" *"), std::string::npos);
    // The seventh form adds two tokens for two words and the run between them: the word after
    // first (its first piece), or the word before first (its last piece reversed), 0xFF after a
    // side that is the whole word. A phrase asks for the pair keyed by its middle word, whole.
    got = jet::detail::textTokens("Bathe end, internationalization  x", 7);
    for (const std::string pair : {"\x08"
                                   "end\xFF"
                                   " "
                                   "ehtab\xFF",
                                   "\x0E"
                                   "ehtab\xFF"
                                   " "
                                   "end\xFF",
                                   "\x08"
                                   "internat"
                                   ", "
                                   "dne\xFF",
                                   "\x0E"
                                   "noitazil"
                                   "  "
                                   "x\xFF"})
        EXPECT_TRUE(has(got, pair)) << testing::PrintToString(pair);
    EXPECT_FALSE(has(jet::detail::textTokens("Bathe end", 6), "\x08end\xFF ehtab\xFF"));
    // The eighth form adds a triple token for a word between two others: its side, the runs
    // before and after it, then the words beyond, one character of each in turn. Three short
    // words are one prefix query that decides the keyword; more words still check the rows.
    got = jet::detail::textTokens("Bathe end of it", 8);
    const std::string runs = " \xFE \xFE"; // one space before the word, one after
    const std::string endTriple = std::string("\x0F") + "end\xFF" + runs + "eohft\xFD" + "a\xFD";
    const std::string ofTriple = std::string("\x0F") + "of\xFF" + runs + "dinte\xFD" + "\xFD\xFD";
    for (const std::string& triple : {endTriple, ofTriple})
        EXPECT_TRUE(has(got, triple)) << testing::PrintToString(triple);
    EXPECT_EQ(jet::detail::textQueryFor("the end of", 8).match, "\"\x0F"
                                                                "end\xFF \xFE \xFE"
                                                                "eohft\" *");
    EXPECT_TRUE(jet::detail::textQueryFor("the end of", 8).exact);
    EXPECT_FALSE(jet::detail::textQueryFor("the end of it", 8).exact);
    EXPECT_FALSE(jet::detail::textQueryFor("a cat sat", 8).exact); // "sat" is not all asked for
    // The ninth form joins two words that punctuation alone separates: the run, then one
    // character of one word and the side of the other.
    got = jet::detail::textTokens("Re-Mail it", 9);
    for (const std::string& join :
         {std::string("\x10-\xFE") + "e" + "mail\xFF", std::string("\x11-\xFE") + "m" + "er\xFF"})
        EXPECT_TRUE(has(got, join)) << testing::PrintToString(join);
    EXPECT_FALSE(has(jet::detail::textTokens("re mail", 9), "\x10 \xFE"
                                                            "email\xFF"));
    EXPECT_EQ(jet::detail::textQueryFor("e-mail", 9).match, "\"\x10-\xFE"
                                                            "email\" *");
    EXPECT_TRUE(jet::detail::textQueryFor("e-mail", 9).exact);
    EXPECT_FALSE(jet::detail::textQueryFor("re-mail", 9).exact);
    const std::string pairs = jet::detail::textQueryFor("the end of", 7).match;
    for (const char* pair : {"\"\x08"
                             "end\xFF"
                             " eht\" *",
                             "\"\x0E"
                             "dne\xFF"
                             " of\" *"})
        EXPECT_NE(pairs.find(pair), std::string::npos) << testing::PrintToString(pairs);

    got = jet::detail::textTokens("a  \xA9");
    EXPECT_NE(std::find(got.begin(), got.end(), "\x03"), got.end());
    EXPECT_EQ(std::count(got.begin(), got.end(),
                         "\x01"
                         "a  \xC2\xA9"),
              1);
}

} // namespace
