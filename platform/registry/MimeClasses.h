// SPDX-License-Identifier: MIT
// File-type classes as the registry would hold them under SOFTWARE\Classes, answered from the
// system MIME database: ".pdf" has the default value "application/pdf", and the key
// "application/pdf" has the type's description as its default value.
#pragma once

#include <QString>

#include <optional>

namespace registry {

// The default value of the class key `name` (an extension with its dot, or a MIME type name);
// nothing when the database does not know it.
std::optional<QString> mimeClassDefault(const QString& name);

} // namespace registry
