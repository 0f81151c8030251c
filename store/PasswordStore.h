// SPDX-License-Identifier: MIT
// The access password: its digest lives in the data file's password slot and, mirrored, in
// Global::StoredPwdDigest.
#pragma once

#include <QString>

enum class PasswordChange {
    Set,              // a new password is in force
    Removed,          // no password any more
    Unchanged,        // both new boxes empty without the right old password: nothing to do
    WrongOldPassword, // the old password does not match the stored one
    Mismatch,         // the two new passwords differ
    WriteFailed,      // the slot could not be written; the stored password is unchanged
};

// Sets, changes or removes the access password from the three password boxes of the options
// dialog. While a password is set, the old one must be given to set a new one.
PasswordChange ChangeAccessPassword(const QString& oldPassword, const QString& newPassword,
                                    const QString& verifyPassword);
