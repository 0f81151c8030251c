// SPDX-License-Identifier: MIT
// Publishing a finished file: the target takes the whole temporary or stays as it was, and no
// temporary is left behind either way.
#include "platform/jet/Publish.h"

#include "JetTestSupport.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

using jettest::readFile;
using jettest::writeFile;

// Different contents of different lengths, so reading the target back shows whether it took the
// new file whole or kept the old one.
const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

// lstat rather than stat, so a path counts as present even when it is a symbolic link that points
// nowhere.
bool exists(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

class PublishTest : public jettest::TempFolderTest
{
};

TEST_F(PublishTest, TargetTakesTheWholeFileOrStaysAsItWas)
{
    struct Case
    {
        bool targetPresent;
        jet::Replace replace;
        bool published;
    };
    // Only an existing target with Replace::Never is refused; each of the other three combinations
    // publishes.
    const Case cases[] = {
        {false, jet::Replace::Allow, true},
        {true, jet::Replace::Allow, true},
        {false, jet::Replace::Never, true},
        {true, jet::Replace::Never, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.targetPresent ? "present" : "absent") + " target, " +
                     (c.replace == jet::Replace::Allow ? "Allow" : "Never"));
        const std::string target = file("Scrivlet.Dat");
        ::unlink(target.c_str());
        if (c.targetPresent)
            writeFile(target, kOld);
        const std::string temp = jet::tempPathBeside(target);
        // rfind with a start position of 0 tests for the prefix dir_ plus "/", that is, the
        // target's own folder.
        EXPECT_EQ(temp.rfind(dir_ + "/", 0), 0u) << "the temporary must be in the target's folder";
        writeFile(temp, kNew);

        if (c.published) {
            EXPECT_NO_THROW(jet::publishFile(temp, target, c.replace));
            EXPECT_EQ(readFile(target), kNew);
        } else {
            try {
                jet::publishFile(temp, target, c.replace);
                ADD_FAILURE() << "an existing target was replaced";
            } catch (const jet::Error& e) {
                EXPECT_EQ(e.code(), jet::Error::Code::AlreadyExists);
                EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
            }
            EXPECT_EQ(readFile(target), kOld);
        }
        // Checked in every case, whether the target was published or refused.
        EXPECT_FALSE(exists(temp)) << "the temporary outlived the publishing";
    }
}

TEST_F(PublishTest, FailureCarriesTheSystemsReasonAndLeavesNothingBehind)
{
    // The temporary cannot move into a folder that does not exist.
    const std::string target = file("missing/Scrivlet.Dat");
    for (const jet::Replace replace : {jet::Replace::Allow, jet::Replace::Never}) {
        // The temporary sits in dir_ but the target's folder does not exist, so the move fails
        // with ENOENT and publishFile itself must remove the temporary.
        const std::string temp = jet::tempPathBeside(file("Scrivlet.Dat"));
        writeFile(temp, kNew);
        try {
            jet::publishFile(temp, target, replace);
            ADD_FAILURE() << "published into a missing folder";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.code(), jet::Error::Code::Io);
            // The message has to carry the system's own text for ENOENT, not only the code Io.
            EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
        }
        EXPECT_FALSE(exists(temp));
        EXPECT_FALSE(exists(target));
    }

    // A temporary that is not there cannot be flushed; the target is untouched.
    const std::string present = file("Present.Dat");
    writeFile(present, kOld);
    try {
        // The temporary was never written: the error still carries the ENOENT text, and the file
        // at present keeps its old bytes.
        jet::publishFile(file("never-written.tmp"), present, jet::Replace::Allow);
        ADD_FAILURE() << "published a file that does not exist";
    } catch (const jet::Error& e) {
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(present), kOld);
}

} // namespace
