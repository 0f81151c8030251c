// SPDX-License-Identifier: MIT
#include "store/PasswordStore.h"

#include "lib/ScrivletLib.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/StoreEvents.h"

namespace {

bool storeDigest(const QString& digest)
{
    if (!WritePasswordSlot(datafile::DataFilePath(), digest))
        return false;
    Global::StoredPwdDigest = digest;
    StoreEvents::changed();
    return true;
}

} // namespace

PasswordChange ChangeAccessPassword(const QString& oldPassword, const QString& newPassword,
                                    const QString& verifyPassword)
{
    _Scrivlet& lib = Global::Lib();
    const bool oldMatches = lib.MD5(oldPassword) == Global::StoredPwdDigest;
    if (!oldPassword.isEmpty() && !oldMatches)
        return PasswordChange::WrongOldPassword;
    if (newPassword != verifyPassword)
        return PasswordChange::Mismatch;
    if (newPassword.isEmpty()) {
        if (!oldMatches)
            return PasswordChange::Unchanged;
        return storeDigest(QString()) ? PasswordChange::Removed : PasswordChange::WriteFailed;
    }
    // Replacing a password in force needs that password; an empty old box would let anyone at
    // an unlocked screen take the collection over.
    if (!Global::StoredPwdDigest.isEmpty() && !oldMatches)
        return PasswordChange::WrongOldPassword;
    return storeDigest(lib.MD5(verifyPassword)) ? PasswordChange::Set : PasswordChange::WriteFailed;
}
