// SPDX-License-Identifier: MIT
// A data file with categories, a tree and the editor's boxes; articles are saved through the
// program's own routine with a clock that moves one minute per save, so "newest first" is fixed.
#pragma once

#include "DataFolder.h"
#include "articles/ArticleRecord.h"
#include "categories/CategoryModel.h"
#include "categories/TreeNodes.h"
#include "platform/clock/Clock.h"
#include "store/DataAccess.h"
#include "store/Global.h"
#include "store/Settings.h"
#include "store/StoreEvents.h"

#include <QSignalSpy>

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

class ArticleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.createDataFile();
        Settings::instance().setPageSize(30);
        appclock::set([this] { return clockNow; });
        LoadTree(&tree, &CbBoard, QStringLiteral("Scrivora"));
    }
    void TearDown() override { appclock::set({}); }

    CategoryViews views() { return {&tree, &CbBoard, &CbClass}; }

    // Whether a store reported a change since the last forgetChanges().
    bool changed() const { return !storeChanges.isEmpty(); }
    void forgetChanges() { storeChanges.clear(); }

    // Adds a category (and optionally a sub-category under it) and returns the new row's ID.
    qint64 board(const QString& name)
    {
        EXPECT_TRUE(NewBoard(name, views()));
        return GetBoardID(name);
    }
    qint64 subBoard(qint64 parent, const QString& name)
    {
        EXPECT_TRUE(NewClass(QString::number(parent), name, views()));
        DataAccess access;
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Class='") + name +
                              QStringLiteral("' AND Type=") + QString::number(parent));
        return FieldInt(*rs, "ID");
    }

    // Saves a new article; IDs are 16 digits, made from a running number.
    QString add(const QString& boardName, const QString& className, const QString& title,
                const QString& content = QStringLiteral("text"))
    {
        clockNow = clockNow.addSecs(60);
        const QString id = QStringLiteral("2024%1").arg(++serial, 12, 10, QLatin1Char('0'));
        EXPECT_TRUE(SaveArticle(id, boardName, className, title, QString(), QString(), QString(), content,
                                &tree, true));
        return id;
    }

    qint64 num(qint64 boardId)
    {
        DataAccess access;
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE ID=") + QString::number(boardId));
        return rs->Eof() ? -1 : FieldInt(*rs, "Num");
    }

    QString caption(const QString& key)
    {
        QTreeWidgetItem* n = nodes::Find(&tree, key);
        return n ? n->text(0) : QString();
    }

    QString column(const QString& id, const char* name)
    {
        DataAccess access;
        auto rs = access.Read(QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QLatin1Char('\''));
        return rs->Eof() ? QStringLiteral("<none>") : FieldText(*rs, name);
    }

    DataFolder folder;
    QSignalSpy storeChanges{&StoreEvents::instance(), &StoreEvents::dataChanged};
    QTreeWidget tree;
    QComboBox CbBoard;
    QComboBox CbClass;
    QDateTime clockNow{QDate(2024, 5, 1), QTime(8, 0, 0)};
    int serial = 0;
};
