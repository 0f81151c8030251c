// SPDX-License-Identifier: MIT
// Program folders whose data file holds a generated corpus of articles, made once through the
// program's own routines and kept under /tmp between runs; a lock file beside each folder keeps
// two processes from making it at the same time.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace bench {

// One article as a generator draws it.
struct CorpusArticle
{
    int category = 0;    // 0 .. categories - 1
    int subCategory = 0; // 0: none, else 1 .. 3
    QDateTime when;      // the saved date; the ID is made from it
    QString title, content, author;
};

// Makes a data file in `folder` with `categories` categories (类别N, each with the three
// sub-categories 子类N-1 .. 子类N-3) and `articles` articles, article number `done` drawn by
// `next(done)`; the articles are written a thousand to a batch.
void writeStore(const QString& folder, int categories, int articles,
                const std::function<CorpusArticle(int done)>& next);

// Returns `folder`; first makes it with `make(into)` (into a fresh folder that then takes its
// place) when it holds no data file yet. `ready(folder)`, when given, runs afterwards while the
// lock is still held (to finish work on a folder another run made).
QString cachedFolder(const QString& folder, int articles,
                     const std::function<void(const QString& into)>& make,
                     const std::function<void(const QString& folder)>& ready = {});

} // namespace bench
