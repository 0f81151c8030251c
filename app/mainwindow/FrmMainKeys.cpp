// SPDX-License-Identifier: MIT
// The main window's answers to its keyboard commands: which pane runs each, and when.
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/MainShortcuts.h"
#include "articles/ArticlePane.h"
#include "articles/FrmPage.h"

#include <QAction>

namespace {

class WindowKeys : public KeyTarget
{
public:
    explicit WindowKeys(FrmMain* main) : main_(main) {}

    bool panelShown() const override { return main_->articles->isPanelOpen(); }
    bool updateButtonShown() const override { return main_->articles->updateButtonShown(); }

    bool available(KeyCommand command) const override
    {
        if (const auto panel = panelCommand(command))
            return main_->articles->canRun(*panel);
        if (const auto link = pageLink(command))
            return main_->articles->pageBar()->linkUsable(*link);
        if (command == KeyCommand::SelectAll)
            return panelShown();
        const QAction* search = main_->commands->action(QStringLiteral("Search"));
        return search && search->isEnabled();
    }

    void run(KeyCommand command) override
    {
        if (const auto panel = panelCommand(command))
            main_->articles->run(*panel);
        else if (const auto link = pageLink(command))
            main_->articles->pageBar()->followLink(*link);
        else if (command == KeyCommand::SelectAll)
            main_->articles->selectAllContent();
        else
            main_->OpenSearchPanel();
    }

private:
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

    FrmMain* main_;
};

} // namespace

void FrmMain::installKeys()
{
    shortcuts = new MainShortcuts(this, std::make_unique<WindowKeys>(this));
}
