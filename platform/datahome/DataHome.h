// SPDX-License-Identifier: MIT
// The folder that holds the data file, Config.ini and Backup/.
#pragma once

#include <QString>

namespace datahome {

enum class Place {
    ProgramFolder, // beside the executable: a checkout or a portable folder
    UserFolder,    // $XDG_DATA_HOME/Scrivora: the program folder is read-only (a system install)
};

struct Location
{
    QString path; // without a trailing separator
    Place place = Place::ProgramFolder;
};

// True when this user may create files in the folder. The superuser passes every access check,
// so for it the folder's own write bits decide: an installed, read-only program folder stays
// free of data even when root starts the program.
bool FolderWritable(const QString& folder);

// Makes the folder 0700 (a folder of the user's collection), or narrows one that exists to its
// owner; its parents are made as the system gives them.
bool MakePrivateFolder(const QString& folder);

// $XDG_DATA_HOME/Scrivora, by default ~/.local/share/Scrivora.
QString UserFolder();

// The program folder when it is writable, else the user folder (made when missing, 0700).
Location Choose(const QString& programFolder);

// Choose() for the running executable, worked out once per process.
const Location& ForThisProgram();

// One sentence for the about box telling where the data lives.
QString Statement(const Location& where);

} // namespace datahome
