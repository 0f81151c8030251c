// SPDX-License-Identifier: MIT
#include "StoreFixture.h"

#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "platform/jet/Jet.h"
#include "platform/ui/MsgBox.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"
#include "store/SchemaVersion.h"

#include <QDir>
#include <QFile>

namespace storetest {

void addArticles(const QString& prefix, int n, int bytes)
{
    DataAccess access;
    // The ID='-' filter matches none of the IDs this loop makes, so the recordset is opened for
    // adding rather than for reading; all new rows reach the file in the one UpdateBatch after the
    // loop.
    RecordsetPtr rs = access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='-'"));
    for (int i = 0; i < n; ++i) {
        // For prefix "a" and i = 7 this gives "a0007": padding to four digits keeps the IDs in
        // numeric order up to 9999.
        const QString id = prefix + QString::number(i).rightJustified(4, u'0');
        rs->AddNew();
        SetFieldText(*rs, "ID", id);
        SetFieldText(*rs, "Title", QStringLiteral("标题") + id);
        // The text is repeated bytes / 30 + 1 times: with the default 2000 that is 67 copies, and
        // the +1 keeps at least one copy when bytes is below 30.
        SetFieldText(*rs, "Content", QString(QStringLiteral("正文内容") + id).repeated(bytes / 30 + 1));
    }
    rs->UpdateBatch();
}

QStringList articleIds(const QString& path, const QString& password)
{
    // The file's own header bytes are saved before SetFileHeader changes them, so whatever header
    // the file had can be written back afterwards.
    const QByteArray header = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.seek(datafile::HeaderOffset) ? f.read(datafile::HeaderLength)
                                                                             : QByteArray();
    }();
    SetFileHeader(path, false);
    QStringList ids;
    try {
        jet::Recordset rs;
        rs.ActiveConnection = datafile::ConnectionString(path, password).toStdString();
        rs.CursorLocation = jet::adUseClient;
        rs.CursorType = jet::adOpenStatic;
        rs.LockType = jet::adLockReadOnly;
        rs.Source = "Select * FROM [Article] ORDER BY ID";
        rs.Open();
        for (; !rs.Eof(); rs.MoveNext())
            ids << QString::fromStdString(rs.Fields("ID").toString());
    } catch (const jet::Error& e) {
        // A failure to open or read is recorded as a test failure; the IDs read so far are still
        // returned after the header is restored.
        ADD_FAILURE() << path.toStdString() << ": " << e.what();
    }
    QFile f(path);
    // The saved header is written back only when all HeaderLength bytes were read; a short or
    // unreadable file is left as the read left it.
    if (header.size() == datafile::HeaderLength && f.open(QIODevice::ReadWrite) &&
        f.seek(datafile::HeaderOffset))
        f.write(header);
    return ids;
}

void makeFileWithoutVersion(const QString& path)
{
    const QString blank = path + QStringLiteral(".blank");
    QFile::remove(path);
    QFile::remove(blank);
    try {
        // The empty file is made without a password, then compacted into path with JetPassword,
        // which gives the new file its password; the blank copy is removed afterwards.
        jet::Catalog::Create(datafile::ConnectionString(blank, QString()).toStdString());
        jet::JetEngine::CompactDatabase(
            datafile::ConnectionString(blank, QString()).toStdString(),
            datafile::ConnectionString(path, datafile::JetPassword).toStdString());
        // Each of the three table statements runs through its own recordset on the
        // password-protected file; no version table is made, which is what marks the file as
        // older.
        for (const QString* statement :
             {&schema::CreateBoard, &schema::CreateArticle, &schema::CreateAdjunct}) {
            jet::Recordset rs;
            rs.ActiveConnection = datafile::ConnectionString(path, datafile::JetPassword).toStdString();
            rs.CursorLocation = jet::adUseClient;
            rs.CursorType = jet::adOpenStatic;
            rs.LockType = jet::adLockBatchOptimistic;
            rs.Source = statement->toStdString();
            rs.Open();
        }
    } catch (const jet::Error& e) {
        ADD_FAILURE() << e.what();
    }
    QFile::remove(blank);
    // The header is disguised only at the end, because the engine calls above need the engine
    // header in place.
    SetFileHeader(path, true);
}

int schemaVersionOf(const QString& path)
{
    SetFileHeader(path, false);
    // -1 stays when the version can not be read, apart from the 0 of a file without the table.
    int version = -1;
    try {
        version = schema::FileVersion(datafile::ConnectionString(path, datafile::JetPassword));
    } catch (const jet::Error& e) {
        ADD_FAILURE() << e.what();
    }
    // The header is disguised again even after a failure, so the file is left as the program keeps
    // it.
    SetFileHeader(path, true);
    return version;
}

void stampSchemaVersion(int version)
{
    DataAccess access;
    // The number goes into the first row of the version table, so the file must already have that
    // row, as a file made at the current version does.
    auto rs = access.Write(QStringLiteral("Select * FROM [ScrivoraSchema]"));
    SetFieldInt(*rs, "Version", version);
    rs->UpdateBatch();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // ASSERT_TRUE in a void helper ends only this helper on failure; the calling test goes on,
    // with the failure recorded.
    ASSERT_TRUE(writeFileBytes(path, bytes));
}

QStringList filesStartingWith(const QString& folder, const QString& prefix)
{
    // Hidden and System are added so dot-files and entries such as pipes and sockets are listed
    // too; the names come back sorted.
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

SteppingClock::SteppingClock() : now_(QDateTime::currentDateTime())
{
    // Every reading of the program clock moves now_ one second on and returns it, so even the
    // first reading is a second after construction.
    appclock::set([this] { return now_ = now_.addSecs(1); });
}

SteppingClock::~SteppingClock()
{
    // The function set in the constructor is replaced by an empty one when the object ends.
    appclock::set({});
}

void StoreTest::SetUp()
{
    folder.createDataFile();
    // The new file's header is disguised at once, as the program keeps it on disk; helpers that
    // read the file put the engine header back only for their read.
    SetFileHeader(folder.dataFile(), true);
    data = folder.dataFile();
}

void StoreTest::TearDown()
{
    // Every answer queued for a message box must have been used by the test; the shown boxes are
    // taken so the next test starts with none.
    EXPECT_EQ(msgbox::pendingAnswers(), 0);
    msgbox::takeShown();
}

} // namespace storetest
