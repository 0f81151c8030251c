// SPDX-License-Identifier: MIT
// A program folder with a data file holding a known set of articles, and ways to read any data
// file of this engine back.
#pragma once

#include "DataFolder.h"
#include "FileBytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace storetest {

// Adds articles "<prefix>0000".."<prefix>(n-1)" of about `bytes` bytes each to the data file.
void addArticles(const QString& prefix, int n, int bytes = 2000);

// The article IDs of any data file, in order, opened with `password` (the engine header is put
// in place for the read and the file's own header is restored afterwards).
QStringList articleIds(const QString& path, const QString& password);

// Puts in place of `path` a data file as every program before the version table made it: the
// three tables, the database password, the header disguised.
void makeFileWithoutVersion(const QString& path);

// The schema version recorded in a data file whose header is disguised.
int schemaVersionOf(const QString& path);
// Writes a version number into the data file's version table, as a later program would.
void stampSchemaVersion(int version);

// Replaces the whole content of a file (fileBytes reads it).
void writeFile(const QString& path, const QByteArray& bytes);

// Files of the folder whose names start with `prefix` (hidden ones included).
QStringList filesStartingWith(const QString& folder, const QString& prefix);

// A clock one second further on at every reading, for the life of the object: backups made one
// after another get names of their own, as they do a second apart.
class SteppingClock
{
public:
    SteppingClock();
    ~SteppingClock();
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

private:
    QDateTime now_;
};

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    DataFolder folder;
    QString data;
};

} // namespace storetest
