// SPDX-License-Identifier: MIT
// Scrivlet --search from a terminal: the rows of the search panel for the same choices, the
// fields and attachments it reaches, wrong arguments, the access password, and the refusal while
// the program runs on the same folder.
#include "ArticleFixture.h"
#include "Fixtures.h"
#include "HoldingProcess.h"
#include "app/cli/CommandLine.h"
#include "articles/AttachmentTextBuild.h"
#include "articles/FindRows.h"
#include "articles/FrmPage.h"
#include "lib/ScrivletLib.h"
#include "store/AttachmentStore.h"
#include "store/DataFileHealth.h"
#include "store/PasswordStore.h"
#include "store/Settings.h"

#include <QScopeGuard>

namespace {

// Fixture with one category of four articles, chosen so that title, content, exact and attachment
// searches give different hit sets. run() drives the command-line dispatcher and captures what it
// prints. panelRows() puts the same request through the search panel's list and formats it the
// same way, so each test can compare the two line by line.
class SearchCommandTest : public ArticleFixture
{
protected:
    void SetUp() override
    {
        ArticleFixture::SetUp();
        // Four articles go under this category: rain has "Rain" in its title, spring has "rain"
        // only in its content, exact's title is exactly "rain", and lecture matches only through
        // its attachment's text.
        board(QStringLiteral("资料"));
        rain = add(QStringLiteral("资料"), {}, QStringLiteral("Rain in Spring"), QStringLiteral("春雨绵绵"));
        spring = add(QStringLiteral("资料"), {}, QStringLiteral("春天"), QStringLiteral("rain and wind"));
        exact = add(QStringLiteral("资料"), {}, QStringLiteral("rain"), QStringLiteral("tiny"));
        lecture = add(QStringLiteral("资料"), {}, QStringLiteral("讲义"), QStringLiteral("无关"));
        AttachmentStore::append(
            lecture, AttachmentStore::articleBoard(lecture), QStringLiteral("lecture.docx"),
            QStringLiteral("docx"),
            fixtures::docx({QStringLiteral("Rain gauges 离散数学"), QStringLiteral("x")}));
        // The attachment text build has to finish before any search, because the attachment cases
        // expect the docx words ("Rain gauges", "离散数学") to be found. ASSERT in SetUp stops the
        // test when the bounded wait runs out.
        AttachmentTextBuild build;
        build.start();
        ASSERT_TRUE(build.waitDone(60000));
    }

    // code is the dispatcher's return value, lines holds the non-empty lines written to standard
    // output, and err holds all of standard error.
    struct Result
    {
        int code;
        QStringList lines;
        QString err;
    };

    // The terminal's password prompt returns `password`; std::nullopt stands for the user giving
    // no answer. The lambda captures by reference, so the terminal may only call it during this
    // call.
    Result run(const QStringList& args, std::optional<QString> password = std::nullopt)
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        cli::Terminal terminal{out, err, [&] { return password; }};
        const int code = cli::Dispatch(args, terminal);
        // Both streams are flushed before their strings are read; otherwise buffered text could
        // still be missing from them.
        out.flush();
        err.flush();
        return {code, outText.split(QLatin1Char('\n'), Qt::SkipEmptyParts), errText};
    }

    // What the search panel lists for the query, as the same lines.
    QStringList panelRows(const search::Request& query)
    {
        // The page size is raised so that one page holds every hit of these small sets. The scope
        // guard puts the old value back on every way out of this function, so later tests see the
        // normal page size.
        const int kept = Settings::instance().pageSize();
        Settings::instance().setPageSize(1000);
        const auto restore = qScopeGuard([kept] { Settings::instance().setPageSize(kept); });
        QTreeWidget Lv1;
        FrmPage bar;
        ShowFindRows(query, &Lv1, 1, bar);
        QStringList rows;
        for (int i = 0; i < Lv1.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = Lv1.topLevelItem(i);
            // Each row becomes "column 0, tab, column 1". The attachment check at the end of the
            // first test shows these are the article ID and the title. A third tab-separated field
            // is added only when the row carries an attachment name.
            QString line = row->text(0) + QLatin1Char('\t') + row->text(1);
            const QString file = row->data(0, findrows::AttachmentNameRole).toString();
            if (!file.isEmpty())
                line += QLatin1Char('\t') + file;
            rows << line;
        }
        return rows;
    }

    QString rain, spring, exact, lecture;
};

} // namespace

// Each case pairs the command-line words with the Request the panel would build for the same
// choice. Default is title, fuzzy. `--in` picks the fields, "attachments" alone turns fields off,
// and `--exact` turns fuzzy off. Example: "rain" with `--in all,attachments` gives 4 rows: rain,
// spring and exact from the fields, plus lecture from its attachment.
TEST_F(SearchCommandTest, ListsTheRowsThePanelListsForEachChoice)
{
    const QString in = QStringLiteral("--in");
    const struct
    {
        QString keyword;
        QStringList options;
        search::Field field;
        bool fields;
        bool attachments;
        bool fuzzy;
        int rows;
    } cases[] = {
        {QStringLiteral("rain"), {}, search::Field::Title, true, false, true, 2},
        {QStringLiteral("rain"),
         {in, QStringLiteral("content")},
         search::Field::Content,
         true,
         false,
         true,
         1},
        {QStringLiteral("RAIN"), {in, QStringLiteral("all")}, search::Field::All, true, false, true, 3},
        {QStringLiteral("rain"),
         {in, QStringLiteral("attachments")},
         search::Field::Title,
         false,
         true,
         true,
         1},
        {QStringLiteral("rain"),
         {in, QStringLiteral("all,attachments")},
         search::Field::All,
         true,
         true,
         true,
         4},
        {QStringLiteral("rain"), {QStringLiteral("--exact")}, search::Field::Title, true, false, false, 1},
        {QStringLiteral("rain"),
         {QStringLiteral("--exact"), in, QStringLiteral("title,attachments")},
         search::Field::Title,
         true,
         true,
         false,
         2},
        // The keyword is cleaned as the panel cleans it (no apostrophes, no outer spaces).
        {QStringLiteral(" '离散数学' "),
         {in, QStringLiteral("attachments")},
         search::Field::Title,
         false,
         true,
         true,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QStringList{c.keyword} + c.options).join(QLatin1Char(' ')).toStdString());
        // The keyword goes to the command as typed; the Request built for the panel gets the
        // ChkStr-cleaned keyword, so both sides search the same text.
        const Result r = run(QStringList{QStringLiteral("--search"), c.keyword} + c.options);
        EXPECT_EQ(r.code, cli::Ok) << r.err.toStdString();
        search::Request q;
        q.keyword = Global::Lib().ChkStr(c.keyword);
        q.field = c.field;
        q.fuzzy = c.fuzzy;
        q.fields = c.fields;
        q.attachments = c.attachments;
        // Output and panel must agree in content and in order; the row count is checked separately
        // so that an empty result on both sides cannot pass.
        EXPECT_EQ(r.lines, panelRows(q));
        EXPECT_EQ(r.lines.size(), c.rows);
    }
    // An attachment hit names the attachment after the title.
    EXPECT_EQ(run({QStringLiteral("--search"), QStringLiteral("gauges"), QStringLiteral("--in"),
                   QStringLiteral("attachments")})
                  .lines,
              QStringList{lecture + QStringLiteral("\t讲义\tlecture.docx")});
}

TEST_F(SearchCommandTest, WrongArgumentsAreExplained)
{
    // Cases, in order: no keyword, `--in` without a value, an unknown field, title and content
    // together, an extra word, an unknown option, and a keyword that is only an apostrophe. Every
    // one must give Usage, print nothing to standard output and point to `--help` on standard
    // error.
    const QStringList cases[] = {
        {QStringLiteral("--search")},
        {QStringLiteral("--search"), QStringLiteral("rain"), QStringLiteral("--in")},
        {QStringLiteral("--search"), QStringLiteral("rain"), QStringLiteral("--in"), QStringLiteral("body")},
        {QStringLiteral("--search"), QStringLiteral("rain"), QStringLiteral("--in"),
         QStringLiteral("title,content")},
        {QStringLiteral("--search"), QStringLiteral("rain"), QStringLiteral("snow")},
        {QStringLiteral("--search"), QStringLiteral("--fast")},
        {QStringLiteral("--search"), QStringLiteral("'")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Result r = run(args);
        EXPECT_EQ(r.code, cli::Usage);
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("--help")));
    }
    const Result help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, cli::Ok);
    EXPECT_TRUE(
        help.lines.join(QLatin1Char('\n')).contains(QStringLiteral("--search 关键词 [--in 范围] [--exact]")));
    // IsCommand picks out `--search` with a keyword as a terminal command; `--self-test` and an
    // empty argument list are not.
    EXPECT_TRUE(cli::IsCommand({QStringLiteral("--search"), QStringLiteral("x")}));
    EXPECT_FALSE(cli::IsCommand({QStringLiteral("--self-test")}));
    EXPECT_FALSE(cli::IsCommand({}));
}

TEST_F(SearchCommandTest, AsksTheAccessPasswordWhenOneIsSet)
{
    ASSERT_EQ(ChangeAccessPassword(QString(), QStringLiteral("秘密"), QStringLiteral("秘密")),
              PasswordChange::Set);
    // The digest held in Global is emptied after the change, so the check below depends on what
    // the command asks for.
    Global::StoredPwdDigest.clear();
    const QStringList args{QStringLiteral("--search"), QStringLiteral("rain")};
    // No answer at all (nullopt) and a wrong answer are both refused with the same message and no
    // rows.
    for (const std::optional<QString>& wrong :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("猜"))}) {
        const Result r = run(args, wrong);
        EXPECT_EQ(r.code, cli::Refused);
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("密码错误")));
    }
    // With the right password the default title search runs; it finds the two title hits, rain and
    // exact.
    EXPECT_EQ(run(args, QStringLiteral("秘密")).lines.size(), 2);
}

TEST_F(SearchCommandTest, RefusedWhileTheProgramRunsOnTheFolder)
{
    // The holder takes a DataFolderHold and reports whether it got it. The test goes on only when
    // the hold is held, so the refusal below comes from the held folder.
    HoldingProcess program([](const HoldingProcess::Report& report) {
        DataFolderHold hold;
        report(hold.held());
    });
    ASSERT_TRUE(program.held());
    const Result r = run({QStringLiteral("--search"), QStringLiteral("rain")});
    EXPECT_EQ(r.code, cli::Refused);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("正在运行")));
}
