// SPDX-License-Identifier: MIT
#include "store/Schema.h"
#include "store/TableLayouts.h"

#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/SchemaVersion.h"
#include "store/Sql.h"

#include "platform/jet/Publish.h"

#include <QFile>
#include <QFileInfo>

namespace schema {

const QString CreateBoard =
    QStringLiteral("CREATE TABLE [Board] (") + QStringLiteral("[ID] Counter CONSTRAINT [ID] PRIMARY KEY,") +
    QStringLiteral("[Class] Text(50) NULL,") + QStringLiteral("[Type] Long DEFAULT 0 NOT NULL,") +
    QStringLiteral("[Num] Long DEFAULT 0 NOT NULL)");

const QString CreateArticle =
    QStringLiteral("CREATE TABLE [Article] (") + QStringLiteral("[ID] Text(30) PRIMARY KEY,") +
    QStringLiteral("[BoardID] Long DEFAULT 0 NOT NULL ,") +
    QStringLiteral("[ClassID] Long DEFAULT 0 NOT NULL ,") + QStringLiteral("[Title] Text(50) NULL ,") +
    QStringLiteral("[Content] Memo NOT NULL ,") + QStringLiteral("[Author] Text(200) NULL ,") +
    QStringLiteral("[Collection] Text(200) NULL , ") + QStringLiteral("[Derivation] Text(200) NULL ,") +
    QStringLiteral("[DateAndTime] DateTime DEFAULT Now() NOT NULL)");

const QString CreateAdjunct =
    QStringLiteral("CREATE TABLE [Adjunct] (") + QStringLiteral("[ID] Counter CONSTRAINT [ID] PRIMARY KEY,") +
    QStringLiteral("[StrID] Text(30) NOT NULL ,") + QStringLiteral("[BoardID] Long DEFAULT 0 NOT NULL ,") +
    QStringLiteral("[ClassID] Long DEFAULT 0 NOT NULL ,") + QStringLiteral("[FileName] Text(200) NULL ,") +
    QStringLiteral("[FileExt] Text(10) NULL ,") + QStringLiteral("[FileSize] Long DEFAULT 0 NOT NULL ,") +
    QStringLiteral("[FileData] Image NULL ,") +
    QStringLiteral("[DateAndTime] DateTime DEFAULT Now() NOT NULL)");

void DescribeTablesToEngine()
{
    static const bool described = [] {
        jet::SetTableLayouts(TableLayouts());
        return true;
    }();
    (void)described;
}

} // namespace schema

bool TableExists(const QString& name)
{
    jet::Connection connection;
    connection.Open(Global::DbConnect.toStdString(), "", "");
    auto tables = connection.OpenSchema(jet::adSchemaTables);
    tables->Find("TABLE_NAME=" + sql::text(name).toStdString());
    const bool found = !tables->Eof();
    tables->Close();
    connection.Close();
    return found;
}

bool CreateTables()
{
    const std::pair<QString, const QString*> tables[] = {
        {QStringLiteral("Board"), &schema::CreateBoard},
        {QStringLiteral("Article"), &schema::CreateArticle},
        {QStringLiteral("Adjunct"), &schema::CreateAdjunct},
    };
    try {
        for (const auto& [name, statement] : tables) {
            if (!TableExists(name))
                DataAccess::Open(*statement, jet::adUseClient, jet::adLockBatchOptimistic);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

void removeIfPresent(const QString& path)
{
    for (const QString& f : {path, QString(path + QStringLiteral("-journal"))})
        if (QFileInfo::exists(f) && !QFile::remove(f))
            throw std::runtime_error("cannot remove " + f.toStdString());
}

// The two working copies go however the making ends.
struct WorkingCopies
{
    QString first, second;
    ~WorkingCopies()
    {
        for (const QString& f : {first, second}) {
            QFile::remove(f);
            QFile::remove(f + QStringLiteral("-journal"));
        }
    }
};

// Moves the finished file into place under its own name. An existing file is never replaced,
// and the name appears with the whole file behind it or not at all.
void publish(const QString& from, const QString& to)
{
    jet::publishFile(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                     jet::Replace::Never);
}

} // namespace

bool CreateNewDatabase(const QString& fileName, const QString& jetPassword)
{
    // The file is made, given its password and its tables under the working names, and takes
    // its own name only when it is complete: a start that is cut short never leaves a data file
    // without its password or its tables behind, which the next start would take for a real one.
    const QString target = Global::AppFile(fileName);
    const WorkingCopies copies{Global::AppFile(QStringLiteral("Scrivlet1.Dat")),
                               Global::AppFile(QStringLiteral("Scrivlet2.Dat"))};
    try {
        // Copies left behind by an interrupted earlier attempt would make the steps below fail.
        removeIfPresent(copies.first);
        removeIfPresent(copies.second);

        jet::Catalog::Create(datafile::ConnectionString(copies.first, QString()).toStdString());
        // Compaction is the step that puts the database password on the file.
        jet::JetEngine::CompactDatabase(datafile::ConnectionString(copies.first, QString()).toStdString(),
                                        datafile::ConnectionString(copies.second, jetPassword).toStdString());
        const std::string connection = datafile::ConnectionString(copies.second, jetPassword).toStdString();
        for (const QString* statement :
             {&schema::CreateBoard, &schema::CreateArticle, &schema::CreateAdjunct}) {
            jet::Recordset rs;
            rs.ActiveConnection = connection;
            rs.CursorLocation = jet::adUseClient;
            rs.CursorType = jet::adOpenStatic;
            rs.LockType = jet::adLockBatchOptimistic;
            rs.Source = statement->toStdString();
            rs.Open();
        }
        schema::MakeCurrent(QString::fromStdString(connection));
        publish(copies.second, target);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
