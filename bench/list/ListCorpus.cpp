// SPDX-License-Identifier: MIT
#include "ListCorpus.h"

#include "../StoreCorpus.h"

#include <random>

namespace benchlist {
namespace {

const char* const Sentences[] = {
    "春眠不觉晓，处处闻啼鸟。",
    "夜来风雨声，花落知多少。",
    "学而时习之，不亦说乎？",
    "千里之行，始于足下。",
    "今天的会议讨论了明年的工作计划和预算安排。",
    "这篇文章介绍了如何在本地整理和备份收藏的资料。",
    "The quick brown fox jumps over the lazy dog. ",
    "Remember to back up the data file before upgrading. ",
    "<p>See the original page for the figures &amp; tables.</p>",
    "海内存知己，天涯若比邻。",
    "读书破万卷，下笔如有神。",
    "It's the reader's copy, with the editor's notes. ",
};

void generate(const QString& folder, int articles)
{
    std::mt19937 rng(20240501);
    const int nSentences = int(std::size(Sentences));
    QDateTime when(QDate(2010, 1, 1), QTime(0, 0, 0));
    bench::writeStore(folder, 10, articles, [&](int done) {
        // IDs carry a running suffix, but two articles in one second may still meet: every thousand
        // articles the clock moves on by one more second to keep them apart.
        if (done > 0 && done % 1000 == 0)
            when = when.addSecs(1);
        bench::CorpusArticle a;
        a.category = int(rng() % 10);
        a.subCategory = int(rng() % 4);
        while (a.content.size() < 4000) // about 8 KB in UTF-8
            a.content += QString::fromUtf8(Sentences[rng() % unsigned(nSentences)]);
        when = when.addSecs(rng() % 120); // equal times happen
        a.when = when;
        a.title = QString::fromUtf8(Sentences[rng() % unsigned(nSentences)]).left(30);
        a.author = QStringLiteral("作者%1").arg(rng() % 100);
        return a;
    });
}

} // namespace

QString corpusFolder(int articles)
{
    return bench::cachedFolder(QStringLiteral("/tmp/scrivora-bench-list-%1").arg(articles), articles,
                               [articles](const QString& into) { generate(into, articles); });
}

} // namespace benchlist
