// SPDX-License-Identifier: MIT
// Compaction of a real data file through the library.
#include "LibFixture.h"

#include "platform/jet/FolderLock.h"
#include "platform/jet/Jet.h"
#include "support/FileBytes.h"
#include "support/HoldingProcess.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Every connection string and every CompactDB call here use this one password; the wrong-password
// case relies on it differing from "nope".
const std::string Password = "QwmzHtpaLocr";

// Builds the connection string from the path and password; the default argument lets
// Catalog::Create and open reach the password-protected file the same way.
std::string connect(const QString& path, const std::string& password = Password)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path.toStdString() +
           ";Jet OLEDB:Database Password=" + password;
}

std::unique_ptr<jet::Recordset> open(const QString& path, const std::string& sql)
{
    // Opens a client-side static recordset with batch optimistic locking. The same helper also
    // runs CREATE TABLE and DELETE, whose returned recordset is just dropped, and SetUp adds all
    // 200 rows under that lock and sends them with one UpdateBatch.
    auto rs = std::make_unique<jet::Recordset>();
    rs->ActiveConnection = connect(path);
    rs->CursorLocation = jet::adUseClient;
    rs->CursorType = jet::adOpenStatic;
    rs->LockType = jet::adLockBatchOptimistic;
    rs->Source = sql;
    rs->Open();
    return rs;
}

class CompactTest : public LibTest
{
protected:
    TempDir dir;
    // Initialized after dir, because members are initialized in declaration order and this one
    // asks dir for its path.
    QString data = dir.file(QStringLiteral("Scrivlet.Dat"));

    // A data file with a password that held many articles, most of them deleted again.
    void SetUp() override
    {
        jet::Catalog::Create(connect(data));
        open(data, "CREATE TABLE [Article] ([ID] Text(30) PRIMARY KEY, [Content] Memo NOT NULL)");
        auto rs = open(data, "SELECT * FROM [Article]");
        for (int i = 0; i < 200; ++i) {
            rs->AddNew();
            rs->SetField("ID", std::to_string(i));
            // Row i holds 4000 copies of the letter 'a' + i % 26, so the only row kept, ID 7,
            // holds 4000 'h'.
            rs->SetField("Content", std::string(4000, char('a' + i % 26)));
        }
        rs->UpdateBatch();
        rs->Close();
        // Deleting 199 of the 200 rows leaves their pages free in the file, which is what lets a
        // compaction make it smaller.
        open(data, "DELETE * FROM [Article] WHERE [ID] <> '7'");
    }
};

TEST_F(CompactTest, CompactsInPlaceAndKeepsTheData)
{
    const qint64 before = QFileInfo(data).size();
    ASSERT_TRUE(lib->CompactDB(data, QString::fromStdString(Password)));
    EXPECT_LT(QFileInfo(data).size(), before);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet1.Dat"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet2.Dat"))));

    auto rs = open(data, "SELECT * FROM [Article]");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields("ID").toString(), "7");
    EXPECT_EQ(rs->Fields("Content").toString(), std::string(4000, 'h'));
}

TEST_F(CompactTest, LeftoversOfAnEarlierRunDoNotBlock)
{
    // Files already sitting under both sibling names, with unrelated content, must not make the
    // compaction fail.
    for (const QString& name : {QStringLiteral("Scrivlet1.Dat"), QStringLiteral("Scrivlet2.Dat")}) {
        QFile stale(dir.file(name));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    EXPECT_TRUE(lib->CompactDB(data, QString::fromStdString(Password)));
    EXPECT_EQ(open(data, "SELECT * FROM [Article]")->RecordCount(), 1);
}

TEST_F(CompactTest, FailuresLeaveTheDataFileUntouched)
{
    const QByteArray original = fileBytes(data);
    QFile disguised(dir.file(QStringLiteral("Disguised.Dat")));
    ASSERT_TRUE(disguised.open(QIODevice::WriteOnly));
    // Overwrites the 15 bytes from offset 4 with other text, so the file keeps a real data file's
    // body but not its header.
    disguised.write(QByteArray(original).replace(4, 15, QByteArray("Scrivlet Data\0\0", 15)));
    disguised.close();

    const struct
    {
        const char* name;
        QString file, password;
    } cases[] = {
        {"wrong password", data, QStringLiteral("nope")},
        {"missing file", dir.file(QStringLiteral("Missing.Dat")), QString::fromStdString(Password)},
        {"folder", dir.path(), QString::fromStdString(Password)},
        {"disguised header", dir.file(QStringLiteral("Disguised.Dat")), QString::fromStdString(Password)},
    };
    // Each case must fail without leaving either sibling file and, as checked once after the loop,
    // without changing a byte of the real data file, even in the wrong-password case that names
    // it.
    for (const auto& c : cases) {
        EXPECT_FALSE(lib->CompactDB(c.file, c.password)) << c.name;
        // No copy stays behind to fill a disk that may be full already.
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet1.Dat")))) << c.name;
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Scrivlet2.Dat")))) << c.name;
    }
    EXPECT_EQ(fileBytes(data), original);
}

TEST_F(CompactTest, RefusedWhileAnotherProcessHoldsTheFolder)
{
    const QByteArray original = fileBytes(data);
    {
        // The lambda runs in the other process: it takes the lock on the folder and reports
        // whether it got it, and the assertion on held() makes sure it did, so the refusal that
        // follows comes from that lock.
        HoldingProcess other([this](const HoldingProcess::Report& report) {
            jet::FolderLock lock(dir.path().toStdString());
            report(lock.held());
        });
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(lib->CompactDB(data, QString::fromStdString(Password)));
        EXPECT_EQ(fileBytes(data), original);
    }

    // The process that holds the folder itself, as the program does for its whole run, compacts.
    jet::FolderLock mine(dir.path().toStdString());
    ASSERT_TRUE(mine.held());
    // With the FolderLock taken by this process, CompactDB succeeds and the one remaining row
    // survives.
    EXPECT_TRUE(lib->CompactDB(data, QString::fromStdString(Password)));
    EXPECT_EQ(open(data, "SELECT * FROM [Article]")->RecordCount(), 1);
}

} // namespace
