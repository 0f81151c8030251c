// SPDX-License-Identifier: MIT
#include "Corpus.h"

#include "platform/jet/Jet.h"
#include "store/TableLayouts.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bench {
namespace {

constexpr const char* kPassword = "QwmzHtpaLocr";

// The pool that both contents and titles are drawn from, with Chinese and English sentences mixed.
const char* const kSentences[] = {
    "春眠不觉晓，处处闻啼鸟。",
    "夜来风雨声，花落知多少。",
    "学而时习之，不亦说乎？有朋自远方来，不亦乐乎？",
    "千里之行，始于足下。",
    "天下难事，必作于易；天下大事，必作于细。",
    "知之者不如好之者，好之者不如乐之者。",
    "今天的会议讨论了明年的工作计划和预算安排。",
    "这篇文章介绍了如何在本地整理和备份收藏的资料。",
    "数据库文件需要定期压缩，以便回收删除记录留下的空间。",
    "山重水复疑无路，柳暗花明又一村。",
    "海内存知己，天涯若比邻。",
    "读书破万卷，下笔如有神。",
    "The quick brown fox jumps over the lazy dog. ",
    "Version 2.3 of the library fixes a memory leak in the parser. ",
    "Remember to back up the data file before upgrading. ",
    "长风破浪会有时，直挂云帆济沧海。",
    "会当凌绝顶，一览众山小。",
    "该软件支持按类别浏览文章，并可以全文搜索标题和内容。",
    "See https://example.org/notes for the original article. ",
    "欲穷千里目，更上一层楼。",
};

// What the program tells the engine about its tables: the list indexes and the searched text.
void describeTables()
{
    // The initializer of a function-local static runs once per process, so the layouts are
    // registered once however many connection strings are built.
    static const bool described = [] {
        jet::SetTableLayouts(schema::TableLayouts());
        return true;
    }();
    (void)described;
}

// describeTables runs first, so the engine knows the layouts before any connection built from this
// string is opened.
std::string boardsConnection(const std::string& path)
{
    describeTables();
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
           ";Persist Security Info=False;Jet OLEDB:Database Password=" + kPassword;
}

// A client cursor with batch locking keeps rows added with AddNew until UpdateBatch writes them.
// The CREATE TABLE statements are also run by opening a recordset on them.
void openForWrite(jet::Recordset& rs, const std::string& conn, const std::string& sql)
{
    rs.ActiveConnection = conn;
    rs.CursorLocation = jet::adUseClient;
    rs.CursorType = jet::adOpenStatic;
    rs.LockType = jet::adLockBatchOptimistic;
    rs.Source = sql;
    rs.Open();
}

void generate(const std::string& path, int articles)
{
    // An empty file without a password is made at path.plain and compacted into path.new under the
    // password; the plain file is then removed. All writing goes to path.new, and the file only
    // reaches `path` at the final rename.
    const std::string plain = path + ".plain";
    std::filesystem::remove(plain);
    jet::Catalog::Create("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + plain);
    jet::JetEngine::CompactDatabase("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + plain,
                                    boardsConnection(path + ".new"));
    std::filesystem::remove(plain);
    const std::string conn = boardsConnection(path + ".new");
    for (const char* sql :
         {"CREATE TABLE [Board] ([ID] Counter CONSTRAINT [ID] PRIMARY KEY,[Class] Text(50) NULL,[Type] Long "
          "DEFAULT 0 NOT NULL,[Num] Long DEFAULT 0 NOT NULL)",
          "CREATE TABLE [Article] ([ID] Text(30) PRIMARY KEY,[BoardID] Long DEFAULT 0 NOT NULL ,[ClassID] "
          "Long "
          "DEFAULT 0 NOT NULL ,[Title] Text(50) NULL ,[Content] Memo NOT NULL ,[Author] Text(200) NULL "
          ",[Collection] Text(200) NULL , [Derivation] Text(200) NULL ,[DateAndTime] DateTime DEFAULT Now() "
          "NOT "
          "NULL)"}) {
        jet::Recordset rs;
        openForWrite(rs, conn, sql);
    }
    // 10 categories with 3 sub-categories each: 40 Board rows.
    {
        // The first 10 rows are the categories, with Type left at its default of 0. The next 30
        // are sub-categories whose Type is their category's number. ClassID below takes counter
        // IDs 1–10 for categories and 11–40 for sub-categories, in insert order.
        jet::Recordset rs;
        openForWrite(rs, conn, "Select * FROM [Board]");
        for (int c = 0; c < 10; ++c) {
            rs.AddNew();
            rs.SetField("Class", "类别" + std::to_string(c + 1));
        }
        for (int c = 0; c < 10; ++c)
            for (int s = 0; s < 3; ++s) {
                rs.AddNew();
                rs.SetField("Class", "子类" + std::to_string(c + 1) + "-" + std::to_string(s + 1));
                rs.SetField("Type", c + 1);
            }
        rs.UpdateBatch();
    }
    // A fixed seed, so every generation yields the same articles.
    std::mt19937 rng(20240101);
    const int nSentences = int(sizeof kSentences / sizeof kSentences[0]);
    long long minute = 0;
    for (int done = 0; done < articles;) {
        jet::Recordset rs;
        // ID='-' matches no row: an empty recordset to append to, written 1000 rows per batch.
        openForWrite(rs, conn, "Select * FROM [Article] WHERE ID='-'");
        for (int k = 0; k < 1000 && done < articles; ++k, ++done) {
            const int board = int(rng() % 10) + 1;
            const int sub = int(rng() % 4); // 0: none
            std::string content;
            // The size is counted in bytes, so each content ends at 8000 bytes or a little more.
            while (content.size() < 8000)
                content += kSentences[rng() % unsigned(nSentences)];
            // minute advances by 0, 1 or 2, so neighbouring articles can share a time.
            minute += rng() % 3; // equal times happen
            const long long day = minute / 1440;
            char date[64], id[64];
            // The calendar has 28-day months and 336-day years from 2010. For example, minute
            // 500000 gives day 347 and the date "2011-01-12 05:20:00".
            std::snprintf(date, sizeof date, "%04lld-%02lld-%02lld %02lld:%02lld:00", 2010 + day / 336,
                          (day / 28) % 12 + 1, day % 28 + 1, (minute / 60) % 24, minute % 60);
            // The 14-digit counter plus two digits 10–99 from k. For example, done 1234 and k 234
            // give "2010000000123464"; done alone keeps IDs distinct.
            std::snprintf(id, sizeof id, "%014lld%02d", 20100000000000LL + done, 10 + k % 90);
            rs.AddNew();
            rs.SetField("ID", id);
            rs.SetField("BoardID", board);
            // Sub-category s of board b is row 10+(b-1)*3+s. For example, board 1 sub 1 is 11 and
            // board 10 sub 3 is 40.
            rs.SetField("ClassID", sub ? 10 + (board - 1) * 3 + sub : 0);
            rs.SetField("Title", std::string(kSentences[rng() % unsigned(nSentences)]).substr(0, 30));
            rs.SetField("Content", content);
            rs.SetField("Author", "作者" + std::to_string(rng() % 100));
            rs.SetField("DateAndTime", date);
        }
        rs.UpdateBatch();
    }
    std::filesystem::rename(path + ".new", path);
}

} // namespace

std::string corpusFile(int articles)
{
    const std::string path = "/tmp/scrivora-bench-" + std::to_string(articles) + ".Dat";
    if (std::filesystem::exists(path))
        return path;
    // Several programs may want the same corpus at once: one generates, the others wait for it.
    const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    // Checked again under the lock, since another process may have finished the file while this
    // one waited.
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "generating %d articles into %s ...\n", articles, path.c_str());
        // Removes a .new left by an interrupted run before generating again.
        std::filesystem::remove(path + ".new");
        generate(path, articles);
    }
    // Closing the descriptor releases the flock.
    if (lock >= 0)
        ::close(lock);
    return path;
}

std::string corpusConnection(int articles)
{
    return boardsConnection(corpusFile(articles));
}

} // namespace bench
