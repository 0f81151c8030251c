// SPDX-License-Identifier: MIT
// A program folder with a data file holding a known set of articles, and ways to read any data
// file of this engine back.
#pragma once

#include "DataFolder.h"
#include "FileBytes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace storetest {

// Adds articles "<prefix>0000".."<prefix>(n-1)" of about `bytes` bytes each to the data file.
void addArticles(const QString& prefix, int n, int bytes = 2000);

// The article IDs of any data file, in order, opened with `password` (the engine header is put
// in place for the read and the file's own header is restored afterwards).
QStringList articleIds(const QString& path, const QString& password);

// Replaces the whole content of a file (fileBytes reads it).
void writeFile(const QString& path, const QByteArray& bytes);

// Files of the folder whose names start with `prefix` (hidden ones included).
QStringList filesStartingWith(const QString& folder, const QString& prefix);

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    DataFolder folder;
    QString data;
};

} // namespace storetest
