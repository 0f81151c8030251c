// SPDX-License-Identifier: MIT
#include "store/Schema.h"

#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"

#include <QFile>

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

} // namespace schema

bool TableExists(const QString& name)
{
    jet::Connection connection;
    connection.Open(Global::DbConnect.toStdString(), "", "");
    auto tables = connection.OpenSchema(jet::adSchemaTables);
    tables->Find("TABLE_NAME='" + name.toStdString() + "'");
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
    if (QFile::exists(path) && !QFile::remove(path))
        throw std::runtime_error("cannot remove " + path.toStdString());
}

void copyFile(const QString& from, const QString& to)
{
    removeIfPresent(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
}

} // namespace

bool CreateNewDatabase(const QString& fileName, const QString& jetPassword)
{
    const QString target = Global::AppFile(fileName);
    const QString first = Global::AppFile(QStringLiteral("Scrivlet1.Dat"));
    const QString second = Global::AppFile(QStringLiteral("Scrivlet2.Dat"));
    bool made = false;
    try {
        // Copies left behind by an interrupted earlier attempt would make every copy below fail.
        removeIfPresent(first);
        removeIfPresent(second);

        jet::Catalog::Create(datafile::ConnectionString(target, QString()).toStdString());
        made = true;
        copyFile(target, first);
        // Compaction is the step that puts the database password on the file.
        jet::JetEngine::CompactDatabase(datafile::ConnectionString(first, QString()).toStdString(),
                                        datafile::ConnectionString(second, jetPassword).toStdString());
        copyFile(second, target);
        removeIfPresent(first);
        removeIfPresent(second);
    } catch (const std::exception&) {
        // A half-made data file would be taken for a real one on the next start.
        if (made)
            QFile::remove(target);
        return false;
    }
    if (!CreateTables()) {
        QFile::remove(target);
        return false;
    }
    return true;
}
