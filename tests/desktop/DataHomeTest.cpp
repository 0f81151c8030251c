// SPDX-License-Identifier: MIT
// Where the data lives: the program folder while it is writable, else the user's data folder.
#include "platform/datahome/DataHome.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Points XDG_DATA_HOME at a fresh folder for one test.
class UserDataHome
{
public:
    UserDataHome() : old_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", home_.path().toUtf8()); }
    ~UserDataHome() { qputenv("XDG_DATA_HOME", old_); }
    QString scrivora() const { return home_.path() + QStringLiteral("/Scrivora"); }

private:
    TempDir home_;
    QByteArray old_;
};

constexpr auto ReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;

} // namespace

TEST(DataHome, WritableProgramFolderKeepsTheData)
{
    UserDataHome home;
    TempDir program;
    const datahome::Location where = datahome::Choose(program.path() + QStringLiteral("/"));
    EXPECT_EQ(where.place, datahome::Place::ProgramFolder);
    EXPECT_EQ(where.path, program.path());
    EXPECT_FALSE(QFileInfo::exists(home.scrivora()));
}

// Read-only by its permission bits (so also for root, who passes every access check), a folder
// that does not exist at all: both send the data to the user's folder, which is made.
TEST(DataHome, ReadOnlyOrMissingProgramFolderUsesTheUserFolder)
{
    UserDataHome home;
    TempDir program;
    QFile::setPermissions(program.path(), ReadOnly);
    for (const QString& folder : QStringList{program.path(), program.path() + QStringLiteral("/gone")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(datahome::FolderWritable(folder));
        const datahome::Location where = datahome::Choose(folder);
        EXPECT_EQ(where.place, datahome::Place::UserFolder);
        EXPECT_EQ(where.path, home.scrivora());
        EXPECT_TRUE(QFileInfo(home.scrivora()).isDir());
    }
    QFile::setPermissions(program.path(), ReadOnly | QFile::WriteOwner);
}

// The user's data folder holds the whole collection: it is made 0700, and one that others may
// enter is narrowed; the parents are left as they are, and a program folder is never touched.
TEST(DataHome, TheUserFolderIsItsOwnersOnly)
{
    auto mode = [](const QString& path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    UserDataHome home;
    TempDir program;
    QFile::setPermissions(program.path(), ReadOnly);
    ASSERT_EQ(datahome::Choose(program.path()).place, datahome::Place::UserFolder);
    EXPECT_EQ(mode(home.scrivora()), 0700);
    ::chmod(QFile::encodeName(home.scrivora()).constData(), 0755);
    datahome::Choose(program.path());
    EXPECT_EQ(mode(home.scrivora()), 0700);
    ::chmod(QFile::encodeName(home.scrivora()).constData(), 0500);
    datahome::Choose(program.path());
    EXPECT_EQ(mode(home.scrivora()), 0500);
    ::chmod(QFile::encodeName(home.scrivora()).constData(), 0700);
    QFile::setPermissions(program.path(), ReadOnly | QFile::WriteOwner);

    TempDir writable;
    ::chmod(QFile::encodeName(writable.path()).constData(), 0755);
    ASSERT_EQ(datahome::Choose(writable.path()).place, datahome::Place::ProgramFolder);
    EXPECT_EQ(mode(writable.path()), 0755);
}
