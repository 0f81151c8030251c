// SPDX-License-Identifier: MIT
#include "report/PreviewCommands.h"

#include "articles/ArticlePane.h"
#include "report/ArticleReport.h"
#include "store/DataErrorBox.h"

void InstallPreviewCommands(QWidget* window, ArticlePane* pane)
{
    // The print button's caption "打印(&V)" gives it Alt+V while the panel shows an article.
    QObject::connect(pane, &ArticlePane::printRequested, window, [window](const QString& id) {
        RunDataCommand([&] { PreviewArticle(id, window); }, window->windowTitle());
    });
}
