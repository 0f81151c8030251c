// SPDX-License-Identifier: MIT
// Files about the collection (the data file and its log, backups, the settings) are readable by
// their owner only, and folders made for them are 0700. Files that exist keep their mode, except
// that a mode letting others in is narrowed to the owner's part; nothing is ever widened.
#pragma once

#include <QString>

namespace owneronly {

// Takes the group's and others' permissions off a file or folder; true when it was done or was
// not needed (a missing file included).
bool Narrow(const QString& path);

// At start: the data file with its journal, log and shared-memory index, the backup folder and
// its backups, and the settings file `configFile`. The program folder itself is left alone.
void NarrowCollectionFiles(const QString& configFile);

} // namespace owneronly
