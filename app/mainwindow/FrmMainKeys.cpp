// SPDX-License-Identifier: MIT
// The main window's answers to its keyboard commands: which pane runs each, and when.
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/MainShortcuts.h"
#include "articles/ArticlePane.h"
#include "articles/FrmPage.h"

#include <QAction>

#include <functional>

namespace {

// Answers MainShortcuts for each key command by sending it to the article pane, its page bar, its
// content, or the search command.
class WindowKeys : public KeyTarget
{
public:
    WindowKeys(ArticlePane& articles, const QAction* search, std::function<void()> openSearch)
        : articles_(articles), search_(search), openSearch_(std::move(openSearch))
    {
    }

    bool panelShown() const override { return articles_.isPanelOpen(); }
    bool updateButtonShown() const override { return articles_.updateButtonShown(); }

    // Commands are tried in a fixed order: panel command, page link, SelectAll. Anything left is
    // treated as the search key, which is usable only when the Search action exists and is
    // enabled.
    bool available(KeyCommand command) const override
    {
        if (const auto panel = panelCommand(command))
            return articles_.canRun(*panel);
        if (const auto link = pageLink(command))
            return articles_.pageBar()->linkUsable(*link);
        if (command == KeyCommand::SelectAll)
            return panelShown();
        return search_ && search_->isEnabled();
    }

    // Runs in the same order as available, so each command is checked and run by the same branch;
    // anything unmapped opens the search panel.
    void run(KeyCommand command) override
    {
        if (const auto panel = panelCommand(command))
            articles_.run(*panel);
        else if (const auto link = pageLink(command))
            articles_.pageBar()->followLink(*link);
        else if (command == KeyCommand::SelectAll)
            articles_.selectAllContent();
        else
            openSearch_();
    }

private:
    // No value means the command is not a panel command, and the caller tries the next mapping.
    static std::optional<PanelCommand> panelCommand(KeyCommand command)
    {
        using P = PanelCommand;
        switch (command) {
        case KeyCommand::Print:
            return P::Print;
        case KeyCommand::PreviousArticle:
            return P::Previous;
        case KeyCommand::NextArticle:
            return P::Next;
        case KeyCommand::Back:
            return P::Back;
        case KeyCommand::Delete:
            return P::Delete;
        case KeyCommand::Add:
            return P::Add;
        case KeyCommand::Update:
            return P::Update;
        default:
            return std::nullopt;
        }
    }

    static std::optional<FrmPage::Link> pageLink(KeyCommand command)
    {
        switch (command) {
        case KeyCommand::FirstPage:
            return FrmPage::Link::First;
        case KeyCommand::PreviousPage:
            return FrmPage::Link::Previous;
        case KeyCommand::NextPage:
            return FrmPage::Link::Next;
        case KeyCommand::LastPage:
            return FrmPage::Link::Last;
        default:
            return std::nullopt;
        }
    }

    ArticlePane& articles_;
    // May be null; available then reports the search key as unusable.
    const QAction* search_;
    std::function<void()> openSearch_;
};

} // namespace

void FrmMain::installKeys()
{
    // MainShortcuts takes ownership of the key target. This must run after buildPanes and after
    // m_commands exists, since both are dereferenced here.
    m_shortcuts = new MainShortcuts(
        this, std::make_unique<WindowKeys>(*m_articles, m_commands->action(QStringLiteral("Search")),
                                           [this] { OpenSearchPanel(); }));
}
