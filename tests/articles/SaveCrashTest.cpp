// SPDX-License-Identifier: MIT
// A writer killed after an article row is written but before the counts of its categories are:
// the row and the counts are stored together or not at all, so every count still equals the
// number of articles filed under it.
#include "ArticleFixture.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SaveCrashTest : public ArticleFixture
{
protected:
    // Runs `work` in a child that kills itself as soon as the first count statement is about to
    // run, i.e. after the article row was written. True when the child died that way.
    bool killedBetweenRowAndCounts(const std::function<void()>& work)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            jet::SetStatementHook([](const std::string& statement) {
                if (statement.rfind("Update [Board]", 0) == 0)
                    ::raise(SIGKILL);
            });
            try {
                work();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Board ID -> (stored count, articles filed under it).
    std::map<qint64, std::pair<qint64, qint64>> counts()
    {
        std::map<qint64, std::pair<qint64, qint64>> result;
        DataAccess access;
        auto boards = access.Read(QStringLiteral("Select * FROM [Board]"));
        for (; !boards->Eof(); boards->MoveNext())
            result[FieldInt(*boards, "ID")].first = FieldInt(*boards, "Num");
        auto articles = access.Read(QStringLiteral("Select * FROM [Article]"));
        for (; !articles->Eof(); articles->MoveNext()) {
            ++result[FieldInt(*articles, "BoardID")].second;
            if (FieldInt(*articles, "ClassID") != 0)
                ++result[FieldInt(*articles, "ClassID")].second;
        }
        return result;
    }

    long articleCount()
    {
        DataAccess access;
        return access.Read(QStringLiteral("Select * FROM [Article]"))->RecordCount();
    }
};

TEST_F(SaveCrashTest, CountsEqualArticleCountsAfterAKillBetweenRowAndCounts)
{
    const qint64 a = board(QStringLiteral("A"));
    subBoard(a, QStringLiteral("A1"));
    board(QStringLiteral("B"));
    const QString kept = add(QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("kept"));
    const QString other = add(QStringLiteral("B"), NoClassPlaceholder, QStringLiteral("other"));

    const struct
    {
        const char* what;
        std::function<void()> work;
        QString titleAfter; // the title of `kept` the file must still hold
    } cases[] = {
        {"add",
         [&] {
             SaveArticle(QStringLiteral("2024999999999999"), QStringLiteral("A"), QStringLiteral("A1"),
                         QStringLiteral("new"), {}, {}, {}, QStringLiteral("text"), nullptr, true);
         },
         QStringLiteral("kept")},
        {"move to another category",
         [&] {
             SaveArticle(kept, QStringLiteral("B"), NoClassPlaceholder, QStringLiteral("moved"), {}, {}, {},
                         QStringLiteral("text"), nullptr, false);
         },
         QStringLiteral("kept")},
        {"delete", [&] { DeleteArticle(other, nullptr, nullptr); }, QStringLiteral("kept")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = articleCount();
        ASSERT_TRUE(killedBetweenRowAndCounts(c.work));
        for (const auto& [id, pair] : counts())
            EXPECT_EQ(pair.first, pair.second) << "Board row " << id;
        EXPECT_EQ(articleCount(), before);
        EXPECT_EQ(column(kept, "Title"), c.titleAfter);
        EXPECT_EQ(column(kept, "BoardID"), QString::number(a));
    }
    // The file is whole and takes the same commands afterwards.
    EXPECT_TRUE(DeleteArticle(other, nullptr, nullptr));
    for (const auto& [id, pair] : counts())
        EXPECT_EQ(pair.first, pair.second) << "Board row " << id;
}

} // namespace
