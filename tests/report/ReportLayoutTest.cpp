// SPDX-License-Identifier: MIT
// Page layout: every character of the text lands on exactly one line, in order, inside the page;
// the first page comes at once and the rest on the event loop, with the same result.
#include "platform/report/ReportLayout.h"
#include "platform/report/PageView.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/ReportViewer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

PageSetup a4()
{
    // Margins are 1440 twips, one inch, on every side, and the footer band is 600 twips tall.
    PageSetup setup;
    setup.paper = A4();
    const double m = fromTwips(1440);
    setup.margins = QMarginsF(m, m, m, m);
    setup.footer.height = fromTwips(600);
    return setup;
}

// Mixed Chinese and English prose of about `chars` characters in paragraphs of `paragraph` characters.
QString prose(qsizetype chars, qsizetype paragraph)
{
    const QString base =
        QStringLiteral("春眠不觉晓，处处闻啼鸟。Night comes with wind and rain; 花落知多少？"
                       "The quick brown fox jumps over the lazy dog. 白日依山尽，黄河入海流。");
    QString text;
    while (text.size() < chars) {
        text += base;
        // Each pass appends the whole of base, so the length passes a multiple of paragraph during
        // that append exactly when the remainder afterwards is smaller than base.size(). A line
        // feed then ends the paragraph. With paragraph 0, no line feed is ever added.
        if (paragraph > 0 && text.size() % paragraph < base.size())
            text += QLatin1Char('\n');
    }
    return text;
}

struct Coverage
{
    QString name;
    QString text;
};

class LinesCoverText : public ::testing::TestWithParam<Coverage>
{
};

TEST_P(LinesCoverText, EveryCharacterOnceInOrderInsideThePage)
{
    const QString text = GetParam().text;
    // finish() lays out every page before it returns, as the assertion after it requires.
    ReportLayout layout(a4(), {FlowText{QStringLiteral("txtContent"), text, TextStyle{}}});
    layout.finish();
    ASSERT_TRUE(layout.isFinished());
    const PageSetup setup = layout.setup();
    const QFontMetricsF metrics(layout.font(0));
    const double right = setup.paper.width() - setup.margins.right();
    // Lines must keep their baselines above the footer band, not just above the bottom margin.
    const double bottom = setup.paper.height() - setup.margins.bottom() - setup.footer.height;
    // end is the offset just past the previous line, so each line's start is compared with it.
    qsizetype end = 0;
    bool firstLine = true;
    // Every page must carry at least one line.
    for (int p = 0; p < layout.pageCount(); ++p) {
        ASSERT_FALSE(layout.page(p).lines.empty()) << "page " << p;
        for (const PageLine& line : layout.page(p).lines) {
            // Between two lines lies nothing, or the one line feed that ends a paragraph.
            const qsizetype gap = line.start - end;
            if (firstLine)
                EXPECT_EQ(gap, 0);
            else
                EXPECT_TRUE(gap == 0 || (gap == 1 && text.at(end) == QLatin1Char('\n')))
                    << "gap of " << gap << " before offset " << line.start;
            firstLine = false;
            end = line.start + line.length;
            // Half a unit of slack on the left and one on the right allow for rounding. The text
            // is trimmed so that trailing spaces may hang past the right edge.
            EXPECT_GE(line.x, setup.margins.left() - 0.5);
            EXPECT_LE(line.x + metrics.horizontalAdvance(layout.lineText(line).trimmed()), right + 1);
            EXPECT_LE(line.baseline, bottom);
            EXPECT_GT(line.baseline, setup.margins.top());
        }
    }
    // A final line feed belongs to no line. For "甲\n\n\n乙 two\n丙\n", the lines end one short of
    // the length. The blank paragraphs pass the gap check only if each one is laid out as an empty
    // line.
    EXPECT_TRUE(end == text.size() || (end == text.size() - 1 && text.endsWith(QLatin1Char('\n'))));
}

// Each case is named after Coverage::name. WideCharacters mixes characters outside the basic
// plane, and Unbroken offers no break point, yet it must still be cut to fit.
INSTANTIATE_TEST_SUITE_P(
    Texts, LinesCoverText,
    ::testing::Values(Coverage{QStringLiteral("Short"), QStringLiteral("短文。")},
                      Coverage{QStringLiteral("BlankParagraphs"), QStringLiteral("甲\n\n\n乙 two\n丙\n")},
                      Coverage{QStringLiteral("OneLongParagraph"), prose(30000, 0)},
                      Coverage{QStringLiteral("ManyParagraphs"), prose(60000, 700)},
                      Coverage{QStringLiteral("WideCharacters"),
                               QString(9000, QChar(0x4e00)) +
                                   QString::fromUcs4(U"𠀀𠀁𠀂😀", 4).repeated(2000)},
                      Coverage{QStringLiteral("Unbroken"), QString(12000, QLatin1Char('x'))}),
    [](const auto& test) { return test.param.name.toStdString(); });

TEST(ReportLayout, FirstPageAtOnceRestOnTheEventLoopSameAsAllAtOnce)
{
    const QString text = prose(400000, 900);
    ReportLayout progressive(a4(), {FlowText{QStringLiteral("txtContent"), text, TextStyle{}}});
    int signalled = 0;
    QObject::connect(&progressive, &ReportLayout::finished, &progressive, [&] { ++signalled; });
    // start() lays out the first page at once and leaves the rest to the event loop. qWaitFor
    // keeps that loop running until the layout is finished.
    progressive.start();
    EXPECT_GE(progressive.pageCount(), 1);
    EXPECT_FALSE(progressive.isFinished());
    EXPECT_FALSE(progressive.page(0).lines.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return progressive.isFinished(); }, 60000));
    // finished must be emitted exactly once.
    EXPECT_EQ(signalled, 1);

    ReportLayout direct(a4(), {FlowText{QStringLiteral("txtContent"), text, TextStyle{}}});
    direct.finish();
    ASSERT_EQ(progressive.pageCount(), direct.pageCount());
    for (int p = 0; p < direct.pageCount(); ++p) {
        ASSERT_EQ(progressive.page(p).lines.size(), direct.page(p).lines.size()) << "page " << p;
        // The two layouts must agree on how many lines each page holds and where each page starts.
        EXPECT_EQ(progressive.page(p).lines.front().start, direct.page(p).lines.front().start);
    }
    // More than 100 pages ensures the progressive layout really had work left for the event loop.
    EXPECT_GT(direct.pageCount(), 100);
}

TEST(ReportLayout, FindsThePageOfAnOffset)
{
    const QString text = prose(100000, 500);
    // pageOf takes the flow's index and then an offset, so flow 1 is the content.
    ReportLayout layout(a4(), {FlowText{QStringLiteral("txtTitle"), QStringLiteral("题"), TextStyle{}},
                               FlowText{QStringLiteral("txtContent"), text, TextStyle{}}});
    layout.finish();
    EXPECT_EQ(layout.pageOf(0, 0), 0);
    const int last = layout.pageCount() - 1;
    EXPECT_EQ(layout.pageOf(1, text.size() - 1), last);
    const PageLine& firstOfPage3 = layout.page(3).lines.front();
    EXPECT_EQ(layout.pageOf(1, firstOfPage3.start), 3);
    // Two characters back steps past a line feed that may lie between the last line of page 2 and
    // page 3.
    EXPECT_EQ(layout.pageOf(1, firstOfPage3.start - 2), 2);
}

TEST(ReportLayout, BandTexts)
{
    // An expression starting with = joins quoted strings with Rpt.PageNumber and Rpt.PageCount.
    // For page 7 of 9, the first case gives "- 7 -". Plain text and the empty string come back
    // unchanged.
    const struct
    {
        const char* text;
        int page, count;
        const char* expected;
    } cases[] = {
        {"=\"- \"&Rpt.PageNumber&\" -\"", 7, 9, "- 7 -"},
        {"=\"第 \" & Rpt.PageNumber & \" 页，共 \" & Rpt.PageCount & \" 页\"", 2, 30, "第 2 页，共 30 页"},
        {"页脚", 1, 1, "页脚"},
        {"", 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateBandText(QString::fromUtf8(c.text), c.page, c.count), QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace

namespace {

// Finding text past the pages laid out so far answers at once and goes to the match when the
// layout reaches it, instead of holding up the window until every page is laid out.
TEST(ReportViewer, FindsBeyondTheLaidOutPagesWithoutWaiting)
{
    // The sentence is appended after 600000 characters, so it lies on the last page, far beyond
    // what start() lays out at once.
    const QString text = prose(600000, 900) + QStringLiteral("\n结尾的那一句。");
    ReportLayout layout(a4(), {FlowText{QStringLiteral("txtContent"), text, TextStyle{}}});
    ReportViewer viewer;
    viewer.setDocument(&layout);
    layout.start();
    ASSERT_FALSE(layout.isFinished());
    EXPECT_TRUE(viewer.findNext(QStringLiteral("结尾的那一句")));
    EXPECT_FALSE(layout.isFinished());
    EXPECT_TRUE(QTest::qWaitFor([&] { return layout.isFinished(); }, 60000));
    // Once the layout reaches the match, the view moves to the match's page.
    EXPECT_EQ(viewer.view()->currentPage(), layout.pageCount() - 1);

    // Found again from the start, on the first page.
    EXPECT_TRUE(viewer.findNext(QStringLiteral("春眠不觉晓")));
    EXPECT_EQ(viewer.view()->currentPage(), 0);
    // With every page laid out, a word that is absent from the text is reported as not found.
    EXPECT_FALSE(viewer.findNext(QStringLiteral("不存在的词")));
}

} // namespace
