// SPDX-License-Identifier: MIT
#pragma once

#include "lib/ScrivletLib.h"

// The library's one class.
class Scrivlet final : public _Scrivlet
{
public:
    QByteArray STRING_TO_BYTES(QString& sString) override;
    QString BYTES_TO_STRING(QByteArray& bBytes) override;
    bool DirectoryExists(const QString& DirName) override;
    bool FileExists(const QString& FileName) override;
};
