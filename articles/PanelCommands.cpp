// SPDX-License-Identifier: MIT
// The commands of the article panel and the page bar, as keys reach them: whether each may run now,
// and running it the way a click on its control does.
#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "controls/Button.h"

#include <QPlainTextEdit>

namespace {

QWidget* controlOf(const FrmContent* content, ArticlePane::PanelCommand command)
{
    using C = ArticlePane::PanelCommand;
    switch (command) {
    case C::Print:
        return content->CmdPrint;
    case C::Previous:
        return content->Lbl_Previous;
    case C::Next:
        return content->Lbl_Next;
    case C::Back:
        return content->CmdBack;
    case C::Delete:
        return content->CmdDel;
    case C::Add:
        return content->CmdADUP[0];
    case C::Update:
        return content->CmdADUP[1];
    }
    return nullptr;
}

} // namespace

bool ArticlePane::canRun(PanelCommand command) const
{
    const QWidget* control = controlOf(content, command);
    return isPanelOpen() && control && control->isVisibleTo(content) && control->isEnabled();
}

void ArticlePane::run(PanelCommand command)
{
    switch (command) {
    case PanelCommand::Print:
        CmdPrint_Click();
        break;
    case PanelCommand::Previous:
        Lbl_Previous_Click();
        break;
    case PanelCommand::Next:
        Lbl_Next_Click();
        break;
    case PanelCommand::Back:
        CmdBack_Click();
        break;
    case PanelCommand::Delete:
        CmdDel_Click();
        break;
    case PanelCommand::Add:
        CmdADUP_Click(0);
        break;
    case PanelCommand::Update:
        CmdADUP_Click(1);
        break;
    }
}

bool ArticlePane::updateButtonShown() const
{
    return content->CmdADUP[1]->isVisibleTo(content);
}

void ArticlePane::selectAllContent()
{
    content->txtContent->setFocus();
    content->txtContent->selectAll();
}

namespace {

LinkLabel* linkOf(const FrmPage* bar, FrmPage::Link link)
{
    switch (link) {
    case FrmPage::Link::First:
        return bar->Lbl_FirstPage;
    case FrmPage::Link::Previous:
        return bar->Lbl_PreviousPage;
    case FrmPage::Link::Next:
        return bar->Lbl_NextPage;
    case FrmPage::Link::Last:
        return bar->Lbl_LastPage;
    }
    return nullptr;
}

} // namespace

bool FrmPage::linkUsable(Link link) const
{
    const LinkLabel* label = linkOf(this, link);
    return label && label->isVisibleTo(this) && label->isEnabled();
}

void FrmPage::followLink(Link link)
{
    if (linkUsable(link))
        Q_EMIT linkOf(this, link)->Click();
}
