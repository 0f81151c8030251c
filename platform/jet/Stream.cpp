// SPDX-License-Identifier: MIT
#include "platform/jet/FileFormat.h"
#include "platform/jet/Jet.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace jet {
namespace {

// Returned rather than thrown, so each caller writes `throw closed()` and every operation on a
// closed stream fails with the same code and message.
Error closed()
{
    return Error(Error::Code::State, "Operation is not allowed when the stream is closed.");
}

} // namespace

// Opening a stream that is already open throws rather than silently discarding its bytes. Only
// binary streams open, and each open starts with no data.
void Stream::Open()
{
    if (open_)
        throw Error(Error::Code::State, "Operation is not allowed when the stream is open.");
    if (Type != adTypeBinary)
        throw Error(Error::Code::Unsupported, "Only binary streams are supported.");
    data_.clear();
    open_ = true;
}

void Stream::LoadFromFile(const std::string& path)
{
    if (!open_)
        throw closed();
    std::ifstream in(path, std::ios::binary);
    // pathExists tells a file that exists but cannot be opened (Io) from one that is not there
    // (FileNotFound).
    if (!in)
        throw Error(detail::pathExists(path) ? Error::Code::Io : Error::Code::FileNotFound,
                    "Could not open '" + path + "' for reading.");
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file sets eof and fail but not bad, so only bad() means the read
    // itself failed.
    if (in.bad())
        throw Error(Error::Code::Io, "Could not read '" + path + "'.");
    // The stream's data is replaced only after a full, successful read, so a failed load keeps
    // what was there before.
    data_ = std::move(bytes);
}

Bytes Stream::Read() const
{
    if (!open_)
        throw closed();
    return data_;
}

void Stream::Write(const Bytes& bytes)
{
    if (!open_)
        throw closed();
    // Write appends to what the stream already holds; it never overwrites.
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void Stream::SaveToFile(const std::string& path, SaveOptionsEnum options)
{
    if (!open_)
        throw closed();
    // Any option other than adSaveCreateOverWrite refuses an existing file; with it, the file is
    // truncated and rewritten.
    if (options != adSaveCreateOverWrite && detail::pathExists(path))
        throw Error(Error::Code::AlreadyExists, "The file '" + path + "' already exists.");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw Error(Error::Code::Io, "Could not open '" + path + "' for writing: " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(data_.data()), std::streamsize(data_.size()));
    // Closing flushes the buffer, so a write error may only show here; the state is checked after
    // the close for that reason.
    out.close();
    if (!out)
        throw Error(Error::Code::Io, "Could not write '" + path + "'.");
}

std::int64_t Stream::Size() const
{
    if (!open_)
        throw closed();
    return std::int64_t(data_.size());
}

void Stream::Close()
{
    if (!open_)
        throw closed();
    // Closing discards the bytes; a later Open starts empty.
    data_.clear();
    open_ = false;
}

} // namespace jet
