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

// Maps a command to the control its click stands for: adup[0] is Add and adup[1] is Update. A
// value outside the switch gives nullptr, which counts as unavailable.
QWidget* controlOf(Button* const (&adup)[2], Button* del, Button* back, Button* print, LinkLabel* previous,
                   LinkLabel* next, PanelCommand command)
{
    switch (command) {
    case PanelCommand::Print:
        return print;
    case PanelCommand::Previous:
        return previous;
    case PanelCommand::Next:
        return next;
    case PanelCommand::Back:
        return back;
    case PanelCommand::Delete:
        return del;
    case PanelCommand::Add:
        return adup[0];
    case PanelCommand::Update:
        return adup[1];
    }
    return nullptr;
}

} // namespace

bool FrmContent::commandAvailable(PanelCommand command) const
{
    const QWidget* control =
        controlOf(m_cmdADUP, m_cmdDel, m_cmdBack, m_cmdPrint, m_lblPrevious, m_lblNext, command);
    // isVisibleTo(this) asks whether the control would show if the content form showed, so a
    // hidden form does not by itself make a command unavailable.
    return control && control->isVisibleTo(this) && control->isEnabled();
}

// Emits the same signal as a click on the command's control. It does not check availability
// itself, and neither does ArticlePane::run, so callers pair it with commandAvailable or canRun.
void FrmContent::runCommand(PanelCommand command)
{
    switch (command) {
    case PanelCommand::Print:
        Q_EMIT printClicked();
        break;
    case PanelCommand::Previous:
        Q_EMIT previousClicked();
        break;
    case PanelCommand::Next:
        Q_EMIT nextClicked();
        break;
    case PanelCommand::Back:
        Q_EMIT backClicked();
        break;
    case PanelCommand::Delete:
        Q_EMIT deleteClicked();
        break;
    case PanelCommand::Add:
        Q_EMIT addClicked();
        break;
    case PanelCommand::Update:
        Q_EMIT updateClicked();
        break;
    }
}

void FrmContent::selectAllContent()
{
    // Focus comes first, so the selection shows as active and keys such as copy act on the edit
    // box.
    m_txtContent->setFocus();
    m_txtContent->selectAll();
}

bool ArticlePane::canRun(PanelCommand command) const
{
    // The panel must be open as well, because commandAvailable only looks at visibility within the
    // content form.
    return isPanelOpen() && m_content->commandAvailable(command);
}

void ArticlePane::run(PanelCommand command)
{
    m_content->runCommand(command);
}

bool FrmContent::updateButtonShown() const
{
    // Index 1 of m_cmdADUP is the Update button.
    return m_cmdADUP[1]->isVisibleTo(this);
}

bool ArticlePane::updateButtonShown() const
{
    return m_content->updateButtonShown();
}

void ArticlePane::selectAllContent()
{
    m_content->selectAllContent();
}

namespace {

// Maps one of the four page links to its label, in the same way as controlOf; a value outside the
// switch gives nullptr.
LinkLabel* linkOf(LinkLabel* first, LinkLabel* previous, LinkLabel* next, LinkLabel* last, FrmPage::Link link)
{
    switch (link) {
    case FrmPage::Link::First:
        return first;
    case FrmPage::Link::Previous:
        return previous;
    case FrmPage::Link::Next:
        return next;
    case FrmPage::Link::Last:
        return last;
    }
    return nullptr;
}

} // namespace

bool FrmPage::linkUsable(Link link) const
{
    const LinkLabel* label = linkOf(m_lblFirstPage, m_lblPreviousPage, m_lblNextPage, m_lblLastPage, link);
    return label && label->isVisibleTo(this) && label->isEnabled();
}

void FrmPage::followLink(Link link)
{
    // Emits the label's own Click, so whatever is connected to that link runs as it would on a
    // mouse click. A link that is hidden or disabled is silently ignored.
    if (linkUsable(link))
        Q_EMIT linkOf(m_lblFirstPage, m_lblPreviousPage, m_lblNextPage, m_lblLastPage, link)->Click();
}
