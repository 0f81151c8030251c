// SPDX-License-Identifier: MIT
#include "ListCorpus.h"

#include "categories/CategoryModel.h"
#include "store/DataAccess.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QDir>
#include <cstdio>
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
    QDir().mkpath(folder);
    Global::setAppPath(folder);
    Global::DbConnect = datafile::BuildDbConnect();
    if (!CreateNewDatabase(datafile::FileName, datafile::JetPassword))
        throw std::runtime_error("cannot create the data file");
    for (int c = 1; c <= 10; ++c) {
        NewBoard(QStringLiteral("类别%1").arg(c), {});
        for (int s = 1; s <= 3; ++s)
            NewClass(QString::number(GetBoardID(QStringLiteral("类别%1").arg(c))),
                     QStringLiteral("子类%1-%2").arg(c).arg(s), {});
    }
    std::mt19937 rng(20240501);
    const int nSentences = int(std::size(Sentences));
    QDateTime when(QDate(2010, 1, 1), QTime(0, 0, 0));
    DataAccess access;
    for (int done = 0; done < articles;) {
        auto rs = access.Write(QStringLiteral("Select * FROM [Article] WHERE ID='-'"));
        for (int k = 0; k < 1000 && done < articles; ++k, ++done) {
            const int board = int(rng() % 10);
            const int sub = int(rng() % 4); // 0: no sub-category
            QString content;
            while (content.size() < 4000) // about 8 KB in UTF-8
                content += QString::fromUtf8(Sentences[rng() % unsigned(nSentences)]);
            when = when.addSecs(rng() % 120); // equal times happen
            rs->AddNew();
            SetFieldText(*rs, "ID",
                         when.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(10 + done % 90));
            // Board rows were made category by category: each category then its three sub-categories.
            SetFieldInt(*rs, "BoardID", 1 + board * 4);
            SetFieldInt(*rs, "ClassID", sub ? 1 + board * 4 + sub : 0);
            SetFieldText(*rs, "Title", QString::fromUtf8(Sentences[rng() % unsigned(nSentences)]).left(30));
            SetFieldText(*rs, "Content", content);
            SetFieldText(*rs, "Author", QStringLiteral("作者%1").arg(rng() % 100));
            rs->SetField(
                "DateAndTime",
                jet::Value::date(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()));
        }
        rs->UpdateBatch();
        // IDs carry a running suffix, but two articles in one second may still meet: keep them apart.
        when = when.addSecs(1);
    }
}

} // namespace

QString corpusFolder(int articles)
{
    const QString folder = QStringLiteral("/tmp/scrivora-bench-list-%1").arg(articles);
    if (!QFile::exists(folder + QStringLiteral("/Scrivlet.Dat"))) {
        std::fprintf(stderr, "generating %d articles into %s ...\n", articles, qPrintable(folder));
        const QString fresh = folder + QStringLiteral(".new");
        QDir(fresh).removeRecursively();
        generate(fresh, articles);
        QDir(folder).removeRecursively();
        QDir().rename(fresh, folder);
    }
    return folder;
}

} // namespace benchlist
