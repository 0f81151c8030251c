// SPDX-License-Identifier: MIT
#include "store/SchemaVersion.h"

#include "platform/jet/Jet.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Logging.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QStringList>

#include <memory>

namespace schema {

namespace {

const QString VersionTable = QStringLiteral("ScrivoraSchema");

// Step n holds the statements that bring a file of version n - 1 to version n. A later version
// appends its step here and raises CurrentVersion.
const QStringList Steps[] = {
    // 1: the version table itself.
    {QStringLiteral("CREATE TABLE [ScrivoraSchema] ([Version] Long DEFAULT 0 NOT NULL)")},
    // 2: pictures of formatted articles, each kept once by the SHA-256 of its bytes.
    {QStringLiteral(
        "CREATE TABLE [ScrivoraPicture] ([Digest] Text(64) PRIMARY KEY, [MimeType] Text(100) NULL, "
        "[FileSize] Long DEFAULT 0 NOT NULL, [FileData] Image NULL)")},
    // 3: the text read from attached files, one row per attachment (AttachmentText.h).
    {QStringLiteral("CREATE TABLE [ScrivoraAttachmentText] ([AdjunctID] Long PRIMARY KEY,"
                    "[StrID] Text(30) NOT NULL,[FileName] Text(200) NULL,"
                    "[State] Long DEFAULT 0 NOT NULL,[Pages] Long DEFAULT 0 NOT NULL,[Body] Memo NULL)")},
    // 4: what imports brought in: the content key of each imported note or file with the article
    // it became (so a second run adds only what is missing), and the tags of imported notes.
    {QStringLiteral("CREATE TABLE [ScrivoraImport] ([Key] Text(64) PRIMARY KEY, [StrID] Text(30) NULL)"),
     QStringLiteral("CREATE TABLE [ScrivoraTag] ([StrID] Text(30) NOT NULL, [Tag] Text(100) NULL)")},
    // 5: the typing of an article form kept when the program had to end without asking
    // (DraftStore.h).
    {QStringLiteral("CREATE TABLE [ScrivoraDraft] ([StrID] Text(30) NULL, [IsNew] Long DEFAULT 0 NOT NULL, "
                    "[Board] Text(255) NULL, [Class] Text(255) NULL, [Title] Text(255) NULL, "
                    "[Author] Text(255) NULL, [Collection] Text(255) NULL, [Derivation] Text(255) NULL, "
                    "[Content] Memo NULL, [KeptAt] Text(30) NULL)")},
    // 6: the text read from attached files, one row per page, in the text index (AttachmentText.h).
    {QStringLiteral(
        "CREATE TABLE [ScrivoraAttachmentPage] ([ID] Counter PRIMARY KEY,"
        "[AdjunctID] Long NOT NULL,[StrID] Text(30) NOT NULL,[Page] Long NOT NULL,[Body] Memo NULL)")},
    // 7: source addresses longer than the article's row holds, whole (SourceStore.h).
    {QStringLiteral("CREATE TABLE [ScrivoraSource] ([StrID] Text(30) PRIMARY KEY, [Address] Memo NULL)")},
    // 8: browser hand-overs still waiting for a category or the form when the program had to end
    // without asking (PendingCaptureStore.h).
    {QStringLiteral("CREATE TABLE [ScrivoraPendingCapture] ([ID] Counter PRIMARY KEY, [Payload] Memo NULL)")},
};
static_assert(std::size(Steps) == CurrentVersion, "one upgrade step per version");

int readVersion(jet::Recordset& rs)
{
    int version = 0;
    for (; !rs.Eof(); rs.MoveNext())
        version = std::max(version, int(FieldInt(rs, "Version")));
    return version;
}

void storeVersion(jet::Recordset& rs, int version)
{
    if (rs.Eof())
        rs.AddNew();
    SetFieldInt(rs, "Version", version);
    rs.UpdateBatch();
}

} // namespace

int FileVersion(const QString& connectionString)
{
    jet::Connection connection;
    connection.Open(connectionString.toStdString(), "", "");
    auto tables = connection.OpenSchema(jet::adSchemaTables);
    tables->Find("TABLE_NAME=" + sql::text(VersionTable).toStdString());
    const bool present = !tables->Eof();
    tables->Close();
    int version = 0;
    if (present) {
        jet::Recordset rs;
        rs.ActiveConnection = connectionString.toStdString();
        rs.CursorLocation = jet::adUseClient;
        rs.CursorType = jet::adOpenStatic;
        rs.LockType = jet::adLockReadOnly;
        rs.Source = "Select * FROM [ScrivoraSchema]";
        rs.Open();
        version = readVersion(rs);
        rs.Close();
    }
    connection.Close();
    return version;
}

int BackupVersion(const QString& file, const QString& password)
{
    try {
        return FileVersion(
            datafile::ConnectionString(file, password.isEmpty() ? datafile::JetPassword : password));
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "cannot read the schema version of" << file << ":" << e.what();
        return 0;
    }
}

UpgradeResult UpgradeDataFile()
{
    DataAccess access;
    const int found = TableExists(VersionTable)
                          ? readVersion(*access.Read(QStringLiteral("Select * FROM [ScrivoraSchema]")))
                          : 0;
    if (found > CurrentVersion) {
        qCWarning(lcStore) << "data file has schema version" << found << "; this program knows up to"
                           << CurrentVersion;
        return {Upgrade::TooNew, found};
    }
    if (found == CurrentVersion)
        return {Upgrade::UpToDate, found};
    for (int step = found + 1; step <= CurrentVersion; ++step)
        for (const QString& statement : Steps[step - 1])
            access.Execute(statement);
    storeVersion(*access.Write(QStringLiteral("Select * FROM [ScrivoraSchema]")), CurrentVersion);
    qCInfo(lcStore) << "data file upgraded from schema version" << found << "to" << CurrentVersion;
    return {Upgrade::Upgraded, found};
}

void MakeCurrent(const QString& connectionString)
{
    const auto open = [&](const QString& statement) {
        auto rs = std::make_unique<jet::Recordset>();
        rs->ActiveConnection = connectionString.toStdString();
        rs->CursorLocation = jet::adUseClient;
        rs->CursorType = jet::adOpenStatic;
        rs->LockType = jet::adLockBatchOptimistic;
        rs->Source = statement.toStdString();
        rs->Open();
        return rs;
    };
    for (const QStringList& step : Steps)
        for (const QString& statement : step)
            open(statement);
    storeVersion(*open(QStringLiteral("Select * FROM [ScrivoraSchema]")), CurrentVersion);
}

QString TooNewText(int fileVersion)
{
    return QStringLiteral("数据文件由较新版本的 Scrivora 写入（数据版本 %1），本程序只认识到版本 %2。\n"
                          "为免损坏数据，本程序不会打开或改动它，请使用新版本的程序。")
        .arg(fileVersion)
        .arg(CurrentVersion);
}

} // namespace schema
