// SPDX-License-Identifier: MIT
#include "platform/jet/Jet.h"
#include "platform/jet/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace jet {
namespace {

// Every conversion failure is reported as a Constraint error whose message starts with "Type
// mismatch: ".
Error mismatch(const std::string& what)
{
    return Error(Error::Code::Constraint, "Type mismatch: " + what);
}

} // namespace

Value Value::date(std::string text)
{
    Value v;
    v.kind_ = Kind::Date;
    v.text_ = std::move(text);
    return v;
}

// The span points into memory kept alive by owner; the bytes themselves are not copied here.
Value Value::sharedBytes(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes)
{
    Value v;
    v.kind_ = Kind::Binary;
    v.owner_ = std::move(owner);
    v.shared_ = bytes;
    return v;
}

std::int64_t Value::toInt() const
{
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return int_;
    case Kind::Real:
        // Rounds to the nearest integer under the current rounding mode, halves to even by
        // default: 2.5 gives 2 and 3.5 gives 4.
        return std::int64_t(std::nearbyint(real_));
    case Kind::Text: {
        const std::string t = detail::trim(text_);
        // Blank or whitespace-only text counts as zero, the same as Null.
        if (t.empty())
            return 0;
        // Exact integer text is taken as is; text such as "2.5" stops the integer parse at the
        // dot, so it falls through to the double parse and is rounded.
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc() && end == t.data() + t.size())
            return v;
        double d = 0;
        auto [dend, dec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (dec == std::errc() && dend == t.data() + t.size())
            return std::int64_t(std::nearbyint(d));
        throw mismatch("\"" + text_ + "\" is not a number");
    }
    case Kind::Binary:
    case Kind::Date:
        break;
    }
    throw mismatch("the value is not a number");
}

double Value::toDouble() const
{
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return double(int_);
    case Kind::Real:
        return real_;
    case Kind::Text: {
        const std::string t = detail::trim(text_);
        if (t.empty())
            return 0;
        double d = 0;
        // The whole trimmed text must parse, so "3 apples" throws rather than giving 3.
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (ec == std::errc() && end == t.data() + t.size())
            return d;
        throw mismatch("\"" + text_ + "\" is not a number");
    }
    case Kind::Binary:
    case Kind::Date:
        break;
    }
    throw mismatch("the value is not a number");
}

std::string Value::toString() const
{
    switch (kind_) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return std::to_string(int_);
    case Kind::Real: {
        char buf[32];
        // Fifteen significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20".
        std::snprintf(buf, sizeof buf, "%.15g", real_);
        return buf;
    }
    case Kind::Text:
    case Kind::Date:
        return text_;
    case Kind::Binary: {
        const std::span<const std::uint8_t> bytes = binary();
        return std::string(bytes.begin(), bytes.end());
    }
    }
    return {};
}

const Bytes& Value::toBytes() const
{
    static const Bytes empty;
    if (kind_ == Kind::Null)
        return empty;
    if (kind_ != Kind::Binary)
        throw mismatch("the value is not binary data");
    // Shared bytes are copied into bytes_ on the first call so that a reference can be returned;
    // the size test tells whether that copy has been made.
    if (owner_ && bytes_.size() != shared_.size())
        bytes_.assign(shared_.begin(), shared_.end());
    return bytes_;
}

std::span<const std::uint8_t> Value::binary() const
{
    if (kind_ == Kind::Null)
        return {};
    if (kind_ != Kind::Binary)
        throw mismatch("the value is not binary data");
    // Shared bytes are handed out without a copy, for as long as owner keeps them alive.
    if (owner_)
        return shared_;
    return bytes_;
}

} // namespace jet
