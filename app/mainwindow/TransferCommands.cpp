// SPDX-License-Identifier: MIT
#include "app/mainwindow/TransferCommands.h"

#include "app/mainwindow/FrmMain.h"
#include "articles/ArticlePane.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "store/CategoryStore.h"
#include "store/DataErrorBox.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportJob.h"
#include "transfer/NoteWriter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTreeWidgetItem>

namespace {

// The action belongs to `owner`, and the object name lets it be found by name.
QAction* command(QObject* owner, const char* name, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The longest report a message box shows; the rest is counted.
constexpr int ShownFailures = 20;

// Works on a copy so the job's own report stays whole. For example, 25 failures keep the first 20
// and add a line counting the other 5.
QString reportText(const TransferReport& report, const QString& heading)
{
    TransferReport shown = report;
    if (shown.failures.size() > ShownFailures) {
        const qsizetype more = shown.failures.size() - ShownFailures;
        shown.failures = shown.failures.mid(0, ShownFailures);
        shown.failures << QStringLiteral("……另有 %1 项失败").arg(more);
    }
    return shown.text(heading);
}

} // namespace

// The actions are added only when a menu named "DB" exists. Otherwise they are reachable only
// through actions().
TransferCommands::TransferCommands(QWidget* window, QMenuBar* bar, const MainViews& views)
    : QObject(window), window_(window), views_(views)
{
    setObjectName(QStringLiteral("TransferCommands"));
    importEnex = command(this, "ImportEnex", QStringLiteral("导入 ENEX…"));
    importFolder = command(this, "ImportFolder", QStringLiteral("导入文件夹…"));
    exportAll = command(this, "Export", QStringLiteral("导出…"));
    connect(importEnex, &QAction::triggered, this, &TransferCommands::ImportEnex_Click);
    connect(importFolder, &QAction::triggered, this, &TransferCommands::ImportFolder_Click);
    connect(exportAll, &QAction::triggered, this, &TransferCommands::Export_Click);
    if (auto* db = bar->findChild<QMenu*>(QStringLiteral("DB"))) {
        db->addSeparator();
        db->addActions({importEnex, importFolder, exportAll});
    }
}

// A category node gives its own name with no sub-category, and a sub-category node gives its
// parent's name and its own. The root, or any other kind of node, gives an empty destination.
Destination TransferCommands::selectedDestination() const
{
    const QTreeWidgetItem* node = views_.categories.currentNode();
    if (!node)
        return {};
    const QString key = nodes::Key(node);
    const auto kind = nodes::Kind(key);
    if (kind == NodeKind::Board)
        return {nodes::Name(node->text(0)), QString()};
    if (kind == NodeKind::Class && node->parent())
        return {nodes::Name(node->parent()->text(0)), nodes::Name(node->text(0))};
    return {};
}

// Same cases as selectedDestination, with the numbers taken from the node keys: a category gives
// {its id, 0}. An empty scope is what Export_Click treats as exporting every article.
ExportScope TransferCommands::selectedScope() const
{
    const QTreeWidgetItem* node = views_.categories.currentNode();
    if (!node)
        return {};
    const QString key = nodes::Key(node);
    const auto kind = nodes::Kind(key);
    if (kind == NodeKind::Board)
        return {nodes::Number(key).toLongLong(), 0};
    if (kind == NodeKind::Class && node->parent())
        return {nodes::Number(nodes::Key(node->parent())).toLongLong(), nodes::Number(key).toLongLong()};
    return {};
}

// Auto-close and auto-reset are off, so reaching 100 does not hide or reset the dialog before the
// job is done. Returns false only when the user cancelled.
template <class Job> bool TransferCommands::runWithProgress(Job& job, const QString& title)
{
    QProgressDialog dialog(job.heading(), QStringLiteral("取消"), 0, 100, window_);
    dialog.setObjectName(QStringLiteral("TransferProgress"));
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(480);
    dialog.show();
    QElapsedTimer shown;
    shown.start();
    bool cancelled = false;
    // One item at a time; between items the window is painted and the 取消 button is heard.
    while (job.step()) {
        // Painting and event handling happen at most once every 50 ms, so a fast job is not slowed
        // by redrawing after every item. A click on 取消 is therefore heard at the next refresh.
        if (shown.elapsed() >= 50) {
            dialog.setValue(job.percent());
            dialog.setLabelText(job.heading() + u'\n' + job.progressText());
            QCoreApplication::processEvents();
            shown.restart();
        }
        // The job is told to stop, and the loop ends without calling step again.
        if (dialog.wasCanceled()) {
            job.cancel();
            cancelled = true;
            break;
        }
    }
    dialog.close();
    return !cancelled;
}

std::optional<Destination> TransferCommands::chooseNotebookDestination(const QString& path) const
{
    // The selected category or sub-category is offered first, else a category named after the file.
    Destination offered = selectedDestination();
    // On the root, where nothing is selected, the file name without its extensions is offered as a
    // new category name.
    if (offered.category.isEmpty())
        offered.category = QFileInfo(path).completeBaseName();
    QStringList categories;
    for (const BoardRow& row : CategoryStore::categories())
        categories << row.name;
    const auto subCategoriesOf = [](const QString& category) {
        // The list starts with an empty entry so the sub-category can be left blank. An unknown
        // category, whose id is 0, gets only that entry.
        QStringList names{QString()};
        if (const qint64 id = CategoryStore::categoryId(category))
            for (const BoardRow& row : CategoryStore::childrenOf(id))
                names << row.name;
        return names;
    };
    dialogs::ChoiceRequest request;
    request.owner = window_;
    request.title = QStringLiteral("导入到类别");
    request.prompt = QStringLiteral("“%1”中的笔记放入哪个类别？选择已有的类别，或输入新名称建立它；\n"
                                    "子类可以留空。")
                         .arg(QFileInfo(path).fileName());
    // The sub-category field is also given subCategoriesOf, so it can list the children of
    // whatever category is chosen.
    request.fields = {
        {QStringLiteral("类别："), categories, offered.category, {}},
        {QStringLiteral("子类："), subCategoriesOf(offered.category), offered.subCategory, subCategoriesOf}};
    const dialogs::ChoiceAnswer answer = dialogs::askChoices(request);
    if (!answer.accepted)
        return std::nullopt;
    // value() yields an empty string for a missing answer, which counts as no sub-category.
    const Destination chosen{answer.texts.value(0), answer.texts.value(1)};
    const QStringList names = chosen.subCategory.isEmpty() ? QStringList{chosen.category}
                                                           : QStringList{chosen.category, chosen.subCategory};
    // Checks the category and then the sub-category. The first problem found is shown, and nothing
    // is imported.
    for (const QString& name : names) {
        if (const QString problem = notewriter::categoryNameProblem(name); !problem.isEmpty()) {
            MsgBox(problem, msgbox::Exclamation, FrmMain::Caption());
            return std::nullopt;
        }
    }
    return chosen;
}

void TransferCommands::importFrom(const QString& path, const Destination& target)
{
    // The list and the tree are loaded again at the end: an article with typed changes is saved
    // or given up first, as on every road away from it.
    if (!views_.articles.confirmLeave())
        return;
    ImportJob job(path, target);
    // When start fails the job is not run, but the views are still reloaded and its report is
    // still shown.
    if (job.start())
        runWithProgress(job, QStringLiteral("导入"));
    // Reloads whatever the outcome, including a cancel, so the tree and list show what was written
    // before the import stopped.
    reloadViews();
    MsgBox(reportText(job.report(), job.heading()),
           job.report().failed ? msgbox::Exclamation : msgbox::Information, FrmMain::Caption());
}

void TransferCommands::ImportEnex_Click()
{
    dialogs::FileRequest request;
    request.owner = window_;
    request.title = QStringLiteral("导入 ENEX 文件");
    request.filters = {QStringLiteral("ENEX 文件 (*.enex)"), QStringLiteral("所有文件 (*)")};
    request.flags = dialogs::FileMustExist;
    const auto answer = dialogs::askFileName(request);
    if (!answer.accepted || answer.path.isEmpty())
        return;
    if (const auto destination = chooseNotebookDestination(answer.path))
        importFrom(answer.path, *destination);
}

void TransferCommands::ImportFolder_Click()
{
    dialogs::FileRequest request;
    request.mode = dialogs::FileRequest::Mode::Folder;
    request.owner = window_;
    request.title = QStringLiteral("导入文件夹（Markdown、网页、文本文件）");
    const auto answer = dialogs::askFileName(request);
    if (!answer.accepted || answer.path.isEmpty())
        return;
    // A folder import is not asked about: it goes into the selected node, or gets an empty
    // destination on the root.
    importFrom(answer.path, selectedDestination());
}

void TransferCommands::Export_Click()
{
    const ExportScope scope = selectedScope();
    dialogs::FileRequest request;
    request.mode = dialogs::FileRequest::Mode::Save;
    request.owner = window_;
    request.title = scope.category ? QStringLiteral("导出所选类别") : QStringLiteral("导出全部文章");
    // The filter chosen is the format; the name is a new folder the export is written into.
    request.filters = {QStringLiteral("网页和 Markdown 文件夹，带目录 index.html (*)"),
                       QStringLiteral("Markdown 文件夹 (*)"),
                       QStringLiteral("ENEX 文件，可导入其他笔记软件 (*)")};
    request.fileName = QStringLiteral("Scrivora 导出");
    const auto answer = dialogs::askFileName(request);
    if (!answer.accepted || answer.path.isEmpty())
        return;
    // The filter index counts from 1 in the order of the filters above: 3 gives ENEX, 2 gives
    // Markdown, and anything else gives HTML.
    const ExportFormat format = answer.filterIndex == 3   ? ExportFormat::Enex
                                : answer.filterIndex == 2 ? ExportFormat::Markdown
                                                          : ExportFormat::Html;
    // A path that does not exist passes and becomes the new folder; only an existing file is
    // refused.
    if (QFileInfo(answer.path).exists() && !QFileInfo(answer.path).isDir()) {
        MsgBox(QStringLiteral("导出的目标必须是文件夹：") + QDir::toNativeSeparators(answer.path),
               msgbox::Exclamation, FrmMain::Caption());
        return;
    }
    ExportJob job(answer.path, format, scope);
    if (job.start())
        runWithProgress(job, QStringLiteral("导出"));
    QString text = reportText(job.report(), job.heading());
    // A cancelled export, or one with no main file, shows only the report.
    if (!job.report().cancelled && !job.mainFile().isEmpty())
        text = (format == ExportFormat::Enex ? QStringLiteral("ENEX 文件：") : QStringLiteral("目录页：")) +
               QDir::toNativeSeparators(job.mainFile()) + u'\n' + text;
    MsgBox(text, job.report().failed ? msgbox::Exclamation : msgbox::Information, FrmMain::Caption());
}

void TransferCommands::reloadViews()
{
    views_.articles.leaveSearch();
    views_.articles.clearList();
    bool failed = false;
    LoadMainViews(views_, [&](const QString&, const std::function<void()>& step) {
        // Once a step fails, the || stops RunDataCommand from running any later step. Returning
        // false then makes LoadMainViews skip selecting the root. For example, if the tree fails,
        // the article list is not loaded either.
        failed = failed || !RunDataCommand(step);
        return !failed;
    });
}
