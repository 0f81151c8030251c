// SPDX-License-Identifier: MIT
// Every way opening a data file can fail reaches the caller as a typed jet::Error.
#include "JetTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

using namespace jettest;
using Code = jet::Error::Code;

namespace {

// Each test gets its own scratch folder from TempFolderTest; the fixture adds nothing of its own.
class OpenErrorsTest : public TempFolderTest
{
};

// One way to spoil an open: a label for the trace, a step that damages the freshly made file and
// builds the connection string, and the error code that both opening routes must raise.
struct OpenCase
{
    const char* name;
    // Prepares the file at path (a valid data file on entry) and returns the connection string.
    std::function<std::string(const std::string& path)> prepare;
    Code expected;
};

TEST_F(OpenErrorsTest, EachFaultGivesItsCode)
{
    // The cases cover a missing path, a folder in place of a file, a disguised header, wrong or
    // absent passwords, files cut short or overwritten after their first page, and connection
    // strings that name another provider or none.
    const OpenCase cases[] = {
        {"missing",
         [](const std::string& p) {
             std::filesystem::remove(p);
             return connect(p);
         },
         Code::FileNotFound},
        {"disguised",
         [](const std::string& p) {
             // With true, setHeader overwrites bytes 4-18 with the disguised text, so the header
             // no longer reads as the engine's and NotJetFile is expected rather than BadFormat.
             setHeader(p, true);
             return connect(p);
         },
         Code::NotJetFile},
        {"wrong password", [](const std::string& p) { return connect(p, "qwmzhtpalocr"); },
         Code::WrongPassword},
        {"no password given", [](const std::string& p) { return connect(p, ""); }, Code::WrongPassword},
        {"empty file",
         [](const std::string& p) {
             // A zero-length file still exists at the path, so it is reported as BadFormat, not
             // FileNotFound.
             writeFile(p, {});
             return connect(p);
         },
         Code::BadFormat},
        {"page 0 only",
         [](const std::string& p) {
             auto b = readFile(p);
             // Keeps only the first 4096 bytes, the part the case name calls page 0, so the header
             // survives but nothing after it does.
             b.resize(4096);
             writeFile(p, b);
             return connect(p);
         },
         Code::BadFormat},
        {"cut in the middle",
         [](const std::string& p) {
             auto b = readFile(p);
             // Drops the last 4096 bytes, so a file that ends part-way through must be refused
             // rather than read short.
             b.resize(b.size() - 4096);
             writeFile(p, b);
             return connect(p);
         },
         Code::BadFormat},
        {"foreign Jet file",
         [](const std::string& p) {
             // An 8192-byte image filled with 0x5A whose first 19 bytes are sig: four leading
             // bytes plus the 15 letters, without the terminating zero.
             std::vector<std::uint8_t> b(8192, 0x5A);
             const char sig[] = "\x00\x01\x00\x00Standard Jet DB";
             std::copy(sig, sig + 19, b.begin());
             writeFile(p, b);
             return connect(p);
         },
         Code::BadFormat},
        {"garbage image",
         [](const std::string& p) {
             auto b = readFile(p);
             // Every byte after the first 4096 becomes 0x77: the header still reads correctly, but
             // nothing after it does.
             std::fill(b.begin() + 4096, b.end(), 0x77);
             writeFile(p, b);
             return connect(p);
         },
         Code::BadFormat},
        {"other provider",
         [](const std::string& p) { return "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + p; },
         Code::BadConnectionString},
        {"no provider", [](const std::string& p) { return "Data Source=" + p; }, Code::BadConnectionString},
        {"folder", [this](const std::string&) { return connect(dir_); }, Code::FileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case leaves its damaged file, or none, at this path; removing it lets
        // makeDataFile make a fresh valid file for every case.
        std::filesystem::remove(file("Scrivlet.Dat"));
        const std::string path = makeDataFile();
        const std::string conn = c.prepare(path);
        // The two routes must fail alike: a Connection opened and asked for its schema, and a
        // recordset opened through the open helper.
        for (int via = 0; via < 2; ++via) {
            try {
                if (via == 0) {
                    jet::Connection cn;
                    cn.Open(conn);
                    // OpenSchema also runs, so a fault that Open let through must still surface
                    // before the case can pass.
                    cn.OpenSchema(jet::adSchemaTables);
                } else {
                    open(conn, "Select * FROM [Board]");
                }
                // Reached only when neither call threw.
                ADD_FAILURE() << "opened";
            } catch (const jet::Error& e) {
                EXPECT_EQ(e.code(), c.expected) << e.what();
                // The message must say more than the bare code; more than ten characters is
                // required.
                EXPECT_GT(std::string(e.what()).size(), 10u);
            }
        }
    }
}

// ParseConnectionString matches keys without regard to case and in any order, accepts a trailing
// semicolon, gives an empty password when none is named, and keeps a semicolon inside a
// double-quoted value.
TEST_F(OpenErrorsTest, ConnectionStringsAsTheProgramWritesThem)
{
    struct
    {
        const char* text;
        const char* source;
        const char* password;
    } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b.Dat;Persist Security Info=False;"
         "Jet OLEDB:Database Password=QwmzHtpaLocr",
         "/a/b.Dat", "QwmzHtpaLocr"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b.Dat", "/a/b.Dat", ""},
        {"data source=/x y/数据.Dat;PROVIDER=microsoft.jet.oledb.4.0;JET OLEDB:DATABASE PASSWORD=p;",
         "/x y/数据.Dat", "p"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.Dat;Jet OLEDB:Database Password=\"a;b\"", "/a.Dat",
         "a;b"},
    };
    for (const auto& c : cases) {
        const auto info = jet::ParseConnectionString(c.text);
        EXPECT_EQ(info.dataSource, c.source) << c.text;
        EXPECT_EQ(info.password, c.password) << c.text;
    }
    // Refused: an empty string, another provider, a string without Data Source, and a segment that
    // has no key-value form.
    for (const char* bad : {"", "Provider=SQLOLEDB;Data Source=/a", "Provider=Microsoft.Jet.OLEDB.4.0",
                            "Provider=Microsoft.Jet.OLEDB.4.0;garbage;Data Source=/a"}) {
        try {
            jet::ParseConnectionString(bad);
            ADD_FAILURE() << bad;
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), Code::BadConnectionString) << bad;
        }
    }
}

// The password is checked before every operation, also on a file it opened a moment ago.
TEST_F(OpenErrorsTest, AWrongPasswordIsRefusedRightAfterTheRightOneOpenedTheFile)
{
    const std::string path = makeDataFile();
    // Two rounds show that a refused attempt does not spoil the next correct one, and that a
    // correct one does not let the next wrong one through.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_NO_THROW(column(connect(path), "Select * FROM [Board]", "ID"));
        for (const char* wrong : {"", "qwmzhtpalocr", "x"}) {
            try {
                column(connect(path, wrong), "Select * FROM [Board]", "ID");
                FAIL() << "opened with \"" << wrong << "\"";
            } catch (const jet::Error& e) {
                EXPECT_EQ(e.code(), Code::WrongPassword);
            }
        }
    }
    // Another file with another password: each opens with its own alone.
    const std::string other = file("other.Dat");
    // CompactDatabase writes a copy of path to other under the password "secret"; path keeps its
    // own password, as the checks below show.
    jet::JetEngine::CompactDatabase(connect(path), connect(other, "secret"));
    EXPECT_NO_THROW(column(connect(other, "secret"), "Select * FROM [Board]", "ID"));
    EXPECT_THROW(column(connect(other), "Select * FROM [Board]", "ID"), jet::Error);
    EXPECT_THROW(column(connect(path, "secret"), "Select * FROM [Board]", "ID"), jet::Error);
    EXPECT_NO_THROW(column(connect(path), "Select * FROM [Board]", "ID"));
}

TEST_F(OpenErrorsTest, CreateRefusesExistingFileAndNewFileHasNoPassword)
{
    const std::string path = file("new.Dat");
    // Create with no password gives a file that opens with an empty password.
    jet::Catalog::Create("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    EXPECT_NO_THROW(run(connect(path, ""), kCreateBoard));
    try {
        // A second Create on the same path raises AlreadyExists and leaves the file alone: the
        // Board table made in between is still there and still empty.
        jet::Catalog::Create("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
        FAIL();
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.code(), Code::AlreadyExists);
    }
    EXPECT_EQ(column(connect(path, ""), "Select * FROM [Board]", "ID").size(), 0u);
}

// A connection kept from an earlier operation is checked like a new one: what happened to the
// file at its path since is seen by the next operation.
TEST_F(OpenErrorsTest, AFileChangedUnderAKeptConnectionIsSeenAtTheNextOperation)
{
    const std::string path = makeDataFile();
    const std::string conn = connect(path);
    // Keep is paired with ReleaseAll at the end of the test; everything in between runs on the one
    // string conn.
    jet::KeptFiles::Keep(path);
    {
        auto rs = open(conn, "Select * FROM [Board]", jet::adLockBatchOptimistic);
        rs->AddNew();
        rs->SetField("Class", "kept");
        rs->UpdateBatch();
    }
    ASSERT_EQ(column(conn, "Select * FROM [Board]", "ID").size(), 1u);

    // Returns the code of the error a read through conn raises, or an empty optional when the read
    // succeeds.
    const auto codeOf = [&] {
        try {
            column(conn, "Select * FROM [Board]", "ID");
        } catch (const jet::Error& e) {
            return std::optional<Code>(e.code());
        }
        return std::optional<Code>();
    };
    setHeader(path, true);
    EXPECT_EQ(codeOf(), Code::NotJetFile);
    // Restoring the engine header lets the same connection read again without any error.
    setHeader(path, false);
    EXPECT_EQ(codeOf(), std::nullopt);

    // Another file moved to the path: its rows, not those of the file the connection has open.
    const std::string other = makeDataFile("other.Dat");
    // rename replaces the file at path with the freshly made, empty other.Dat, so conn reads 0
    // rows where it read 1 before.
    std::filesystem::rename(other, path);
    EXPECT_EQ(column(conn, "Select * FROM [Board]", "ID").size(), 0u);

    // 100 bytes is shorter than the 4096 bytes the page-0 case keeps, so the next read gives
    // BadFormat.
    std::filesystem::resize_file(path, 100);
    EXPECT_EQ(codeOf(), Code::BadFormat);
    jet::KeptFiles::ReleaseAll();
}

} // namespace
