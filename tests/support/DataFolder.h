// SPDX-License-Identifier: MIT
#pragma once

#include "TempDir.h"

#include <QByteArray>
#include <QString>

// A temporary program folder: AppPath and the connection string point into it for the life of
// the fixture, and the process-wide flags start cleared.
class DataFolder
{
public:
    DataFolder();
    ~DataFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.file(name); }
    QString dataFile() const;

    // A new data file with its three tables, made the way the program makes it.
    void createDataFile();

    QByteArray bytes(qint64 offset, int length) const;

private:
    TempDir dir_;
};
