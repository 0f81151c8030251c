// SPDX-License-Identifier: MIT
// Reading a file as another account: root runs `cat` through setpriv as the account nobody.
#pragma once

#include <QString>

#include <optional>

// Whether the account nobody can read the file; nothing when that can not be tried here (not
// root, or no setpriv), with the reason in `why`.
std::optional<bool> NobodyCanRead(const QString& path, QString* why);

// While it lives, the calling thread reaches files as the account nobody: for root, whom file
// permissions do not stop, the file-system identity of this thread is switched (setfsuid), which
// also sets aside root's power over permissions. For any other account nothing changes: its own
// identity is held to the permissions already.
class FilesAsNobody
{
public:
    FilesAsNobody();
    ~FilesAsNobody();
    FilesAsNobody(const FilesAsNobody&) = delete;
    FilesAsNobody& operator=(const FilesAsNobody&) = delete;

private:
    bool switched_ = false;
};
