// SPDX-License-Identifier: MIT
#include "JetTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace jettest {

// makeDataFile runs these on every new data file, Board first, then Article, then Adjunct.
const char* const kCreateBoard = "CREATE TABLE [Board] ("
                                 "[ID] Counter CONSTRAINT [ID] PRIMARY KEY,"
                                 "[Class] Text(50) NULL,"
                                 "[Type] Long DEFAULT 0 NOT NULL,"
                                 "[Num] Long DEFAULT 0 NOT NULL)";
const char* const kCreateArticle = "CREATE TABLE [Article] ("
                                   "[ID] Text(30) PRIMARY KEY,"
                                   "[BoardID] Long DEFAULT 0 NOT NULL ,"
                                   "[ClassID] Long DEFAULT 0 NOT NULL ,"
                                   "[Title] Text(50) NULL ,"
                                   "[Content] Memo NOT NULL ,"
                                   "[Author] Text(200) NULL ,"
                                   "[Collection] Text(200) NULL , "
                                   "[Derivation] Text(200) NULL ,"
                                   "[DateAndTime] DateTime DEFAULT Now() NOT NULL)";
const char* const kCreateAdjunct = "CREATE TABLE [Adjunct] ("
                                   "[ID] Counter CONSTRAINT [ID] PRIMARY KEY,"
                                   "[StrID] Text(30) NOT NULL ,"
                                   "[BoardID] Long DEFAULT 0 NOT NULL ,"
                                   "[ClassID] Long DEFAULT 0 NOT NULL ,"
                                   "[FileName] Text(200) NULL ,"
                                   "[FileExt] Text(10) NULL ,"
                                   "[FileSize] Long DEFAULT 0 NOT NULL ,"
                                   "[FileData] Image NULL ,"
                                   "[DateAndTime] DateTime DEFAULT Now() NOT NULL)";
// The password makeDataFile sets on each data file; FileLayoutTest checks that it never appears in
// the file's bytes.
const char* const kPassword = "QwmzHtpaLocr";

namespace {
// The program's description of its tables, which the engine needs before any file is opened.
const bool described = [] {
    // Runs once during static initialisation, before any test body; the bool exists only to make
    // it run.
    jet::SetTableLayouts({
        {"Article", {{"BoardID", "ClassID", "DateAndTime"}, {"DateAndTime"}}, {"Title", "Content"}},
        {"Adjunct", {{"StrID"}, {"BoardID", "ClassID"}}, {}},
        {"Board", {{"Type"}, {"Class"}}, {}},
    });
    return true;
}();
} // namespace

// The password clause is added only for a non-empty password, so "" names a file without one.
std::string connect(const std::string& path, const std::string& password)
{
    std::string s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False";
    if (!password.empty())
        s += ";Jet OLEDB:Database Password=" + password;
    return s;
}

// A missing or unreadable file gives an empty vector, since the failed stream's iterator equals
// the end at once.
std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void copyFile(const std::string& from, const std::string& to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Rewrites the 15 bytes at offset 4 and leaves byte 19 and all else untouched. disguise picks the
// program's text and false the engine's, so calls can alternate.
void setHeader(const std::string& path, bool disguise)
{
    const char engine[15] = {'S', 't', 'a', 'n', 'd', 'a', 'r', 'd', ' ', 'J', 'e', 't', ' ', 'D', 'B'};
    const char disguised[15] = {'T', 'a', 'v', 'i', 'x', ' ', 'J', 'e', 't', ' ', 'D', 'a', 't', 0, 0};
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4);
    f.write(disguise ? disguised : engine, 15);
}

// For statements that return no rows; a recordset still open after Open is recorded as a failure
// naming the statement.
void run(const std::string& conn, const std::string& sql)
{
    jet::Recordset rs;
    rs.ActiveConnection = conn;
    rs.CursorLocation = jet::adUseClient;
    rs.CursorType = jet::adOpenStatic;
    rs.LockType = jet::adLockBatchOptimistic;
    rs.Source = sql;
    rs.Open();
    EXPECT_FALSE(rs.IsOpen()) << sql;
}

// A client-side static cursor with the given lock; the caller owns the recordset.
std::unique_ptr<jet::Recordset> open(const std::string& conn, const std::string& sql, jet::LockTypeEnum lock)
{
    auto rs = std::make_unique<jet::Recordset>();
    rs->ActiveConnection = conn;
    rs->CursorLocation = jet::adUseClient;
    rs->CursorType = jet::adOpenStatic;
    rs->LockType = lock;
    rs->Source = sql;
    rs->Open();
    return rs;
}

std::vector<std::string> column(const std::string& conn, const std::string& sql, const std::string& field)
{
    auto rs = open(conn, sql);
    std::vector<std::string> out;
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back(rs->Fields(field).toString());
    return out;
}

void TempFolderTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "jet-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern's own buffer is passed; if it fails, the
    // test body does not run.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void TempFolderTest::TearDown()
{
    std::filesystem::remove_all(dir_);
}

// Compaction refuses an existing target, so the empty file is copied to a scratch name and
// compacted into a second one with kPassword. That result is copied back over path, both scratch
// files are removed, and only then are the tables created.
std::string TempFolderTest::makeDataFile(const std::string& name)
{
    const std::string path = file(name);
    jet::Catalog::Create("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    copyFile(path, file("Scrivlet1.Dat"));
    jet::JetEngine::CompactDatabase("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file("Scrivlet1.Dat"),
                                    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file("Scrivlet2.Dat") +
                                        ";Jet OLEDB:Database Password=" + kPassword);
    copyFile(file("Scrivlet2.Dat"), path);
    std::filesystem::remove(file("Scrivlet1.Dat"));
    std::filesystem::remove(file("Scrivlet2.Dat"));
    const std::string conn = connect(path);
    for (const char* sql : {kCreateBoard, kCreateArticle, kCreateAdjunct})
        run(conn, sql);
    return path;
}

// The child runs work(0), work(1), ... forever, writing each finished i to the pipe. It exits with
// 3 if work throws and 2 if the write fails, which shows as killedBySignal false.
KillResult RunAndKill(const std::function<void(int)>& work, int after, int delayUs)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        for (int i = 0;; ++i) {
            try {
                work(i);
            } catch (...) {
                ::_exit(3);
            }
            if (::write(fds[1], &i, sizeof i) != sizeof i)
                ::_exit(2);
        }
    }
    ::close(fds[1]);
    KillResult result;
    int got = 0;
    // Stops early at end of file if the child has already ended.
    while (got < after && ::read(fds[0], &result.last, sizeof result.last) == sizeof result.last)
        ++got;
    if (delayUs > 0)
        ::usleep(useconds_t(delayUs));
    ::kill(pid, SIGKILL);
    int v = 0;
    // Picks up reports written before the kill landed: with after = 5 and no delay, the loop above
    // stops at i = 4, but the child may already have sent 5. The read ends at end of file because
    // this process closed its write end.
    while (::read(fds[0], &v, sizeof v) == sizeof v)
        result.last = v;
    ::close(fds[0]);
    ::waitpid(pid, &result.status, 0);
    result.killedBySignal = WIFSIGNALED(result.status);
    return result;
}

} // namespace jettest
