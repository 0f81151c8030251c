// SPDX-License-Identifier: MIT
// What became of a hand-over, told by the program to the host that put it on the clipboard.
//
// The clipboard carries the hand-over one way only. When the program takes one it leaves a small
// receipt, named after the payload's digest, in the user's runtime folder (private to the user);
// the host reads it and tells the browser whether the form opened or the text is waiting.
#pragma once

#include <QString>

#include <optional>

namespace bridge {

// The receipt states the program writes.
inline constexpr const char* ReceiptOpened = "opened";     // the new article's form shows it
inline constexpr const char* ReceiptCategory = "category"; // held until a category is selected
inline constexpr const char* ReceiptConfirm = "confirm";   // held until the open article is dealt with

// The folder of the receipts, made private to the user when it is missing.
QString ReceiptFolder();

// Leaves the receipt for `payload` (the hand-over without its marker). False when it cannot.
bool WriteReceipt(const QString& payload, const QString& state);

// The receipt for `payload`, removed once read; nothing while there is none.
std::optional<QString> TakeReceipt(const QString& payload);

} // namespace bridge
