// SPDX-License-Identifier: MIT
// The hive file: one section per key, "[ROOT\path]", then one line per value:
//   @="text"              the default value (REG_SZ)
//   "name"="text"         REG_SZ, with \\ \" \r \n escaped
//   "name"=dword:0000001f REG_DWORD
#pragma once

#include "platform/registry/Registry.h"

#include <QList>
#include <QString>

namespace registry {

struct NamedValue
{
    QString name;
    Value value;
};

struct Key
{
    QString path; // root name + "\" + path, spelled as first created
    QList<NamedValue> values;
};

class Hive
{
public:
    // Reads the hive file; a missing file is an empty hive.
    static Hive load(const QString& fileName);
    bool save(const QString& fileName) const;

    Key* find(const QString& fullPath);
    Key& ensure(const QString& fullPath);

private:
    QList<Key> keys_;
};

} // namespace registry
