// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainCommands.h"

#include "articles/ArticlePane.h"
#include "categories/CategoryPane.h"

#include <QAction>
#include <array>

namespace {

// key becomes the action's object name (read as Latin-1) and caption its UTF-8 text.
struct CommandDef
{
    const char* key;
    const char* caption;
};

// The order is load-bearing: a command's index here is its index in m_actions and in Keys().
// ShowCommand also expects the first eight entries to be the six category commands followed by
// AddCode and DelCode.
const CommandDef commandDefs[] = {
    {"AddBoard", "添加类别"},  {"EditBoard", "修改类别"}, {"DelBoard", "删除类别"}, {"AddClass", "添加子类"},
    {"EditClass", "修改子类"}, {"DelClass", "删除子类"},  {"AddCode", "添加文章"},  {"DelCode", "删除文章"},
    {"Search", "搜索文章"},    {"Option", "设置"},        {"TbAbout", "关于"},      {"TbQuit", "退出"},
};

} // namespace

MainCommands::MainCommands(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("MainCommands"));
    // Each action is a child of this object, and its caption also serves as its tooltip.
    for (const CommandDef& def : commandDefs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.key));
        action->setToolTip(action->text());
        m_actions << action;
    }
}

const QStringList& MainCommands::Keys()
{
    // Built once on the first call from the same table, so its indexes match m_actions.
    static const QStringList keys = [] {
        QStringList k;
        for (const CommandDef& def : commandDefs)
            k << QString::fromLatin1(def.key);
        return k;
    }();
    return keys;
}

QAction* MainCommands::action(const QString& key) const
{
    const qsizetype index = Keys().indexOf(key);
    // An unknown key gives nullptr. Every key this file asks for is in the table.
    return index < 0 ? nullptr : m_actions.at(index);
}

void MainCommands::connectCategories(CategoryPane* categories)
{
    // Connects one keyed action's triggered signal to a no-argument CategoryPane slot.
    auto run = [this, categories](const char* key, void (CategoryPane::*command)()) {
        connect(action(QLatin1String(key)), &QAction::triggered, categories, command);
    };
    run("AddBoard", &CategoryPane::AddBoard);
    run("EditBoard", &CategoryPane::EditBoard);
    run("DelBoard", &CategoryPane::DelBoard);
    run("AddClass", &CategoryPane::AddClass);
    run("EditClass", &CategoryPane::EditClass);
    run("DelClass", &CategoryPane::DelClass);
    connect(categories, &CategoryPane::nodeKindShown, this, &MainCommands::ShowCommand);
}

void MainCommands::connectArticles(ArticlePane* articles)
{
    connect(action(QStringLiteral("AddCode")), &QAction::triggered, articles, &ArticlePane::AddCode);
    connect(action(QStringLiteral("DelCode")), &QAction::triggered, articles, &ArticlePane::CmdDel_Click);
    QAction* del = action(QStringLiteral("DelCode"));
    // ShowCommand disables DelCode on every node change, and deleteAvailable turns it on again
    // when a row can be deleted.
    connect(articles, &ArticlePane::deleteAvailable, del, &QAction::setEnabled);
}

void MainCommands::ShowCommand(NodeKind kind)
{
    // AddBoard, EditBoard, DelBoard, AddClass, EditClass, DelClass, AddCode, DelCode
    using Row = std::array<bool, 8>;
    // Tavix enables only AddBoard. Board enables AddBoard, EditBoard, DelBoard, AddClass and
    // AddCode. Every other kind enables AddBoard, EditClass, DelClass and AddCode.
    const Row row = kind == NodeKind::Tavix   ? Row{true, false, false, false, false, false, false, false}
                    : kind == NodeKind::Board ? Row{true, true, true, true, false, false, true, false}
                                              : Row{true, false, false, false, true, true, true, false};
    // Only indexes 0 to 7 are touched, so Search, Option, TbAbout and TbQuit keep their state.
    for (size_t i = 0; i < row.size(); ++i)
        m_actions.at(qsizetype(i))->setEnabled(row[i]);
}
