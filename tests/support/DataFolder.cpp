// SPDX-License-Identifier: MIT
#include "DataFolder.h"

#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QFile>
#include <gtest/gtest.h>

DataFolder::DataFolder()
{
    // AppPath is set first, because the connection string and DataFilePath are built from the
    // folder it names.
    Global::setAppPath(dir_.path());
    Global::DbConnect = datafile::BuildDbConnect();
    Global::StoredPwdDigest.clear();
    Global::LoginPassed = false;
    Global::DataChanged = false;
    Settings::instance().reset();
}

DataFolder::~DataFolder()
{
    // Only the changed flag is cleared at the end; the other globals keep their values until the
    // next DataFolder sets them.
    Global::DataChanged = false;
}

QString DataFolder::dataFile() const
{
    return datafile::DataFilePath();
}

void DataFolder::createDataFile()
{
    ASSERT_TRUE(CreateNewDatabase(datafile::FileName, datafile::JetPassword));
}

QByteArray DataFolder::bytes(qint64 offset, int length) const
{
    QFile f(dataFile());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return {};
    return f.read(length);
}
