// SPDX-License-Identifier: MIT
// An article's source address, whole. The 来源 box, and with it the article's Derivation column,
// holds the first BoxLength characters of an address; a longer one (a captured page with a long
// query) is kept whole in the table ScrivoraSource beside its article, so none of it is lost. The
// article store keeps the two in step: it writes both when it writes the row, reads the whole
// address back with the row and drops it with the article. Each call runs inside the caller's
// data operation.
#pragma once

#include <QString>

class DataAccess;

namespace sources {

// The characters of an address the 来源 box and the article's row hold.
inline constexpr int BoxLength = 100;

// The start of `address` that the article's row holds.
QString rowText(const QString& address);

// Keeps `address` whole for the article when the row cannot hold it, and forgets a whole address
// kept before when it can.
void keep(DataAccess& access, const QString& articleId, const QString& address);

// The whole address of the article whose row holds `stored`: the kept one when it begins with
// `stored` (else the row was changed by a program that knows nothing of it), or `stored` itself.
QString whole(DataAccess& access, const QString& articleId, const QString& stored);

// Forgets the address of one article, or of every article whose row is gone.
void forget(DataAccess& access, const QString& articleId);
void forgetMissingArticles(DataAccess& access);

} // namespace sources
