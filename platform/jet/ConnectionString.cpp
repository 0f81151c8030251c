// SPDX-License-Identifier: MIT
#include "platform/jet/Jet.h"
#include "platform/jet/Text.h"

namespace jet {
namespace {

// Builds the error without throwing it; each check below throws what it returns.
Error bad(const std::string& why)
{
    return Error(Error::Code::BadConnectionString, why);
}

} // namespace

ConnectionInfo ParseConnectionString(const std::string& s)
{
    // Parts are "key=value" separated by ';'. Keys are trimmed and lower-cased, so "Data Source"
    // and "DATA SOURCE" match. When a key repeats, the last value wins.
    ConnectionInfo info;
    bool haveProvider = false, haveSource = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t eq = s.find('=', i);
        const std::size_t semi = s.find(';', i);
        // A part with no '=' before its ';', or none at all, must be blank. So ";;" and a trailing
        // ';' pass, but "abc;" throws.
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            if (!detail::trim(s.substr(i, semi == std::string::npos ? std::string::npos : semi - i)).empty())
                throw bad("The connection string has a part without '=': \"" + s + "\"");
            if (semi == std::string::npos)
                break;
            i = semi + 1;
            continue;
        }
        const std::string key = detail::asciiLower(detail::trim(s.substr(i, eq - i)));
        std::size_t v = eq + 1;
        // Only spaces are skipped here, so a quote after them still opens a quoted value.
        while (v < s.size() && s[v] == ' ')
            ++v;
        std::string value;
        if (v < s.size() && (s[v] == '"' || s[v] == '\'')) {
            // A quoted value may hold ';'; the quote is doubled inside it.
            const char q = s[v++];
            for (;;) {
                if (v >= s.size())
                    throw bad("The connection string has an unterminated quoted value.");
                if (s[v] == q) {
                    // A doubled quote stands for one. For example, 'it''s' reads as it's.
                    if (v + 1 < s.size() && s[v + 1] == q) {
                        value += q;
                        v += 2;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += s[v++];
            }
            while (v < s.size() && s[v] == ' ')
                ++v;
            // After the closing quote only spaces may come, then ';' or the end.
            if (v < s.size() && s[v] != ';')
                throw bad("The connection string has text after a quoted value.");
        } else {
            const std::size_t end = s.find(';', v);
            value = detail::trim(s.substr(v, end == std::string::npos ? std::string::npos : end - v));
            v = end == std::string::npos ? s.size() : end;
        }
        // Moves i past the ';' that ended the value, or to the end.
        i = v < s.size() ? v + 1 : s.size();

        if (key == "provider") {
            // The provider is compared without letter case; no other provider is accepted.
            if (!detail::equalsNoCase(value, "Microsoft.Jet.OLEDB.4.0"))
                throw bad("The provider \"" + value +
                          "\" is not supported; only Microsoft.Jet.OLEDB.4.0 is.");
            haveProvider = true;
        } else if (key == "data source") {
            info.dataSource = value;
            haveSource = true;
        } else if (key == "jet oledb:database password") {
            info.password = value;
        }
        // Other keys (Persist Security Info, User ID, Mode, ...) do not change how the file is used.
    }
    if (!haveProvider)
        throw bad("The connection string names no provider.");
    // "Data Source=;" names an empty source and counts as missing.
    if (!haveSource || info.dataSource.empty())
        throw bad("The connection string names no data source.");
    return info;
}

} // namespace jet
