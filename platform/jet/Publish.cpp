// SPDX-License-Identifier: MIT
#include "platform/jet/Publish.h"

#include "platform/jet/FileFormat.h"
#include "platform/jet/Jet.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace jet {
namespace {

std::atomic<std::uint64_t> publishingsBegun{0};

} // namespace

std::uint64_t publishings()
{
    return publishingsBegun.load();
}

void publishFile(const std::string& tempPath, const std::string& targetPath, Replace replace)
{
    // Counted before the move, so that nobody who reads the count afterwards misses it.
    ++publishingsBegun;
    try {
        detail::syncFile(tempPath);
        if (replace == Replace::Never) {
            detail::moveNoReplace(tempPath, targetPath);
        } else if (std::rename(tempPath.c_str(), targetPath.c_str()) != 0) {
            throw Error(Error::Code::Io, "Could not replace '" + targetPath + "': " + std::strerror(errno));
        }
        detail::syncDirectory(detail::directoryOf(targetPath));
    } catch (...) {
        // Gone already when the move succeeded; otherwise nobody will finish it.
        ::unlink(tempPath.c_str());
        throw;
    }
}

std::string tempPathBeside(const std::string& target)
{
    return detail::siblingTempName(target);
}

void removeAbandonedTempFiles(const std::string& folder)
{
    detail::removeAbandonedTempFiles(folder);
}

} // namespace jet
