// SPDX-License-Identifier: MIT
// What the user reads about a failure whose reason came from the engine, SQLite or the system in
// English: a Chinese sentence for every reason we know, a general one for the rest. Callers log the
// reason as it was given; only the message box gets these words.
#pragma once

#include <QString>

namespace reasons {

// The Chinese sentence for a known English reason, or an empty text when it is none of them.
QString Known(const QString& raw);

// The reason as the user reads it. A reason of our own in Chinese stays as it is, and an English
// tail after its last "：" (the system's words, as "无法读取 /x：Permission denied") is put into
// Chinese; an English reason becomes its Chinese sentence, or the general one.
QString ForUser(const QString& raw);

} // namespace reasons
