// SPDX-License-Identifier: MIT
#include "app/mainwindow/ViewCommands.h"

#include "app/mainwindow/FrmMain.h"
#include "articles/ArticlePane.h"
#include "config/Config.h"
#include "config/SettingSave.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Window.h"
#include "store/Global.h"

#include <QAction>
#include <QImageReader>

namespace {

QString configPath()
{
    // Config.ini is located from the program's folder, so every setting goes to the same file.
    return config::ConfigPath(Global::AppPath());
}

// Every picture format the list can show, in one filter; the patterns are given in lower case
// and the dialog adds the upper-case ones.
QString pictureFilter()
{
    // Lowercasing and then removing duplicates merges names such as "JPG" and "jpg" into one
    // "*.jpg". The result has the form "图片文件|*.bmp;*.png", a label and a pipe followed by the
    // patterns.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("图片文件|") + patterns.join(QLatin1Char(';'));
}

} // namespace

ViewCommands::ViewCommands(QWidget* window, ArticlePane* articles, std::function<bool()> treeShown)
    : QObject(window), window_(window), articles_(articles), treeShown_(std::move(treeShown))
{
    auto action = [this](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    LvPic = action("LvPic", QStringLiteral("设置列表背景图"));
    LvBgColor = action("LvBgColor", QStringLiteral("设置列表背景色"));
    ShowHideGd = action("ShowHideGd", QStringLiteral("显示/隐藏网格线"));
    ShowHideGd->setCheckable(true);
    ShowHideTree = action("ShowHideTree", QStringLiteral("显示/隐藏类别目录"));
    // ShowHideTree gets no handler here; only its check mark is kept in step by syncChecks.
    ShowHideTree->setCheckable(true);

    connect(LvPic, &QAction::triggered, this, &ViewCommands::LvPic_Click);
    connect(LvBgColor, &QAction::triggered, this, &ViewCommands::LvBgColor_Click);
    connect(ShowHideGd, &QAction::triggered, this, &ViewCommands::ShowHideGd_Click);
    // Sets the marks at once, so the menu matches the settings the window started with.
    syncChecks();
}

void ViewCommands::syncChecks()
{
    ShowHideGd->setChecked(articles_->gridLines());
    ShowHideTree->setChecked(treeShown_());
}

void ViewCommands::LvPic_Click()
{
    _Scrivlet& lib = Global::Lib();
    qint16 filterIndex = 0;
    const QString path =
        lib.ShowOpen(WindowHandle(window_), 4100, pictureFilter(), filterIndex, QStringLiteral("选择图片"));
    // An empty path means the dialog was cancelled. The file is also checked again before the list
    // is changed.
    if (path.isEmpty() || !lib.FileExists(path))
        return;
    // Only a picture the list accepted is saved as BgPic. After a failure the setting is cleared
    // instead.
    if (articles_->setListPicture(path)) {
        config::SaveSettings(lib, configPath(), {{"BgPic", path}}, FrmMain::Caption());
        return;
    }
    // The list is left without a picture, and the next start agrees with it.
    config::SaveSettings(lib, configPath(), {{"BgPic", QString()}}, FrmMain::Caption());
    MsgBox(QStringLiteral("无法读取这个图片，列表不再显示背景图：\n") + path, msgbox::Exclamation,
           FrmMain::Caption());
}

void ViewCommands::LvBgColor_Click()
{
    _Scrivlet& lib = Global::Lib();
    quint32 color = 0;
    if (!lib.ShowColor(WindowHandle(window_), color))
        return;
    articles_->setListBackColor(color);
    // The colour is stored as its decimal number.
    config::SaveSettings(lib, configPath(), {{"BgColor", QString::number(color)}}, FrmMain::Caption());
}

void ViewCommands::ShowHideGd_Click()
{
    // Toggles from the pane's real state rather than from the action's check, then sets the check
    // to match it.
    const bool on = !articles_->gridLines();
    articles_->setGridLines(on);
    ShowHideGd->setChecked(on);
    config::SaveSettings(Global::Lib(), configPath(), {{"GridLines", config::BoolText(on)}},
                         FrmMain::Caption());
}
