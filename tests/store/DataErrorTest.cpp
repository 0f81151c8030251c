// SPDX-License-Identifier: MIT
// A failed data command keeps the engine's reason: the store side hands it back, the window's side
// tells the user what it means, in Chinese.
#include "store/DataError.h"
#include "platform/jet/Jet.h"
#include "platform/ui/MsgBox.h"
#include "store/DataErrorBox.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each case's command throws. TryDataCommand catches the error silently into a DataFailure;
// RunDataCommand then shows it, once with the default title and once with a given title. An engine
// error whose reason is not recognised, as the constraint case shows, gets a generic text. Another
// exception's own text is kept unless it reads as a full disk.
TEST(DataError, TheReasonTravelsFromTheFailureToTheMessage)
{
    // byEngine is expected true for jet::Error and false for anything else; message is the exact
    // text both paths must produce.
    const struct
    {
        std::function<void()> command;
        bool byEngine;
        const char* message;
    } cases[] = {
        {[] { throw jet::Error(jet::Error::Code::Io, "database or disk is full (commit)"); }, true,
         "数据库操作失败：磁盘空间已满。"},
        {[] { throw jet::Error(jet::Error::Code::Constraint, "duplicate primary key"); }, true,
         "数据库操作失败：发生了意外的错误（详细原因已记入日志）。"},
        {[] { throw std::runtime_error("disk full"); }, false, "操作失败：磁盘空间已满。"},
        {[] { throw std::runtime_error("附件未添加：文件名太长。"); }, false,
         "操作失败：附件未添加：文件名太长。"},
    };
    // Empties the record of shown boxes so the counts below start from zero.
    msgbox::takeShown();
    for (const auto& c : cases) {
        DataFailure failure;
        EXPECT_FALSE(TryDataCommand(c.command, &failure)) << c.message;
        EXPECT_EQ(failure.byEngine, c.byEngine) << c.message;
        EXPECT_EQ(FailureMessage(failure), QString::fromUtf8(c.message));
        EXPECT_TRUE(msgbox::takeShown().isEmpty()) << "the store side shows nothing";

        // Two failing runs record two boxes, in call order, so both titles can be checked.
        EXPECT_FALSE(RunDataCommand(c.command));
        EXPECT_FALSE(RunDataCommand(c.command, QStringLiteral("Scrivora")));
        const auto shown = msgbox::takeShown();
        ASSERT_EQ(shown.size(), 2) << c.message;
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(shown[0].flags, msgbox::Critical);
        EXPECT_EQ(shown[0].title, QStringLiteral("错误"));
        EXPECT_EQ(shown[1].title, QStringLiteral("Scrivora"));
    }
}

// A command that does not throw makes both entry points return true, runs once per call and
// records no box.
TEST(DataError, ASucceedingCommandRunsOnceAndSaysNothing)
{
    msgbox::takeShown();
    int runs = 0;
    EXPECT_TRUE(TryDataCommand([&] { ++runs; }));
    EXPECT_TRUE(RunDataCommand([&] { ++runs; }));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
}

} // namespace
