// SPDX-License-Identifier: MIT
#include "report/PreviewCommands.h"

#include "articles/ArticlePane.h"
#include "articles/FrmContent.h"
#include "controls/Button.h"
#include "report/ArticleReport.h"
#include "store/DataError.h"

#include <QShortcut>

void InstallPreviewCommands(QWidget* window, ArticlePane* pane)
{
    QObject::connect(pane, &ArticlePane::printRequested, window, [window](const QString& id) {
        RunDataCommand([&] { PreviewArticle(id, window); }, window->windowTitle());
    });
    // Alt+V works while the panel shows an article, as its print button does.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_V), window);
    shortcut->setObjectName(QStringLiteral("PreviewShortcut"));
    QObject::connect(shortcut, &QShortcut::activated, pane, [pane] {
        Button* print = pane->content->CmdPrint;
        if (pane->isPanelOpen() && print->isVisibleTo(pane->content) && print->isEnabled())
            pane->CmdPrint_Click();
    });
}
