// SPDX-License-Identifier: MIT
// A data file with two categories and three sub-categories, reached only through the use cases:
// A (A1, A2) and B (B1). Articles get running IDs and a clock one minute further on per save.
#pragma once

#include "DataFolder.h"
#include "platform/clock/Clock.h"
#include "store/DataAccess.h"
#include "usecases/ArticleUseCases.h"
#include "usecases/CategoryUseCases.h"

#include <QDateTime>
#include <QMap>
#include <gtest/gtest.h>
#include <optional>

class UseCaseFixture : public ::testing::Test
{
public: // the cases of a table reach the fixture through a reference
    void SetUp() override
    {
        appclock::set([this] { return clockNow; });
        fresh();
    }
    void TearDown() override { appclock::set({}); }

    // A new data file holding the categories only.
    void fresh()
    {
        folder.reset();
        folder.emplace();
        folder->createDataFile();
        serial = 0;
        for (const char* name : {"A", "B"})
            ids[QLatin1String(name)] = categories::add(QLatin1String(name)).value().id;
        for (const char* name : {"A1", "A2"})
            ids[QLatin1String(name)] =
                categories::addSub(ids[QStringLiteral("A")], QLatin1String(name)).value().id;
        ids[QStringLiteral("B1")] =
            categories::addSub(ids[QStringLiteral("B")], QStringLiteral("B1")).value().id;
    }

    articles::ArticleDraft draft(const char* category, const char* sub, const QString& id = QString())
    {
        articles::ArticleDraft d;
        d.id = id.isEmpty() ? QStringLiteral("2026%1").arg(++serial, 12, 10, QLatin1Char('0')) : id;
        d.category = QString::fromUtf8(category);
        d.subCategory = QString::fromUtf8(sub);
        d.title = QStringLiteral("标题");
        d.content = QStringLiteral("正文");
        return d;
    }

    // Saves a new article and returns its ID.
    QString add(const char* category, const char* sub)
    {
        clockNow = clockNow.addSecs(60);
        const auto saved = articles::save(draft(category, sub), articles::SaveMode::Add);
        EXPECT_TRUE(saved);
        return saved ? saved->id : QString();
    }

    // Num of every Board row by name, as stored.
    QMap<QString, qint64> counts()
    {
        QMap<QString, qint64> result;
        DataAccess operation;
        for (const BoardRow& row : CategoryStore::categories())
            result[row.name] = row.num;
        for (const BoardRow& row : CategoryStore::subCategories())
            result[row.name] = row.num;
        return result;
    }

    std::optional<DataFolder> folder;
    QDateTime clockNow{QDate(2026, 12, 1), QTime(8, 0, 0)};
    QMap<QString, qint64> ids;
    int serial = 0;
};
