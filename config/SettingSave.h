// SPDX-License-Identifier: MIT
// Writing the settings a user has just changed, and telling the user when Config.ini would not
// take them (a full disk, a file that cannot be written): the change then holds only until the
// program ends, and a setting that silently reverts at the next start would look like a fault.
#pragma once

#include "lib/ScrivletLib.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace config {

struct Setting
{
    const char* key;
    QString value;
};

// Writes every setting to section [Config]. When any write fails, one message (title `title`)
// names the settings that were not saved, and false is returned.
bool SaveSettings(_Scrivlet& lib, const QString& configPath, std::initializer_list<Setting> settings,
                  const QString& title);

// The message shown for settings that were not saved, by their keys.
QString NotSavedMessage(const QStringList& keys, const QString& configPath);

} // namespace config
