// SPDX-License-Identifier: MIT
// Shared helpers for the engine tests: a scratch folder and data files made the way the
// program makes them.
#pragma once

#include "platform/jet/Jet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jettest {

// The three table statements exactly as the program sends them.
extern const char* const kCreateBoard;
extern const char* const kCreateArticle;
extern const char* const kCreateAdjunct;
extern const char* const kPassword;

std::string connect(const std::string& path, const std::string& password = kPassword);
std::vector<std::uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void copyFile(const std::string& from, const std::string& to);
// Overwrites bytes 4-18 as the program does (disguised or engine text).
void setHeader(const std::string& path, bool disguise);

// Runs a statement that returns no rows.
void run(const std::string& conn, const std::string& sql);
// Opens a statement client-side, static, with the given lock.
std::unique_ptr<jet::Recordset> open(const std::string& conn, const std::string& sql,
                                     jet::LockTypeEnum lock = jet::adLockReadOnly);
// One field of every row of a statement, as text, in the order read.
std::vector<std::string> column(const std::string& conn, const std::string& sql, const std::string& field);

class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    // New file the way the program makes one: create, copy, compact with password, copy back;
    // then the three tables.
    std::string makeDataFile(const std::string& name = "Scrivlet.Dat");

    std::string dir_;
};

// Runs work(i) for i = 0, 1, ... in a forked child, which reports each finished i through a pipe;
// kills it with SIGKILL once `after` steps were reported (plus `delayUs`), and gives back the last
// reported step and the child's wait status.
struct KillResult
{
    int last = -1;
    bool killedBySignal = false;
    int status = 0;
};
KillResult RunAndKill(const std::function<void(int)>& work, int after, int delayUs);

} // namespace jettest
