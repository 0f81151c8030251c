// SPDX-License-Identifier: MIT
#include "app/startup/StartMainWindow.h"

#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/Shutdown.h"
#include "app/startup/FrmLogin.h"
#include "articles/ArticleList.h"
#include "articles/ArticlePane.h"
#include "articles/FrmPage.h"
#include "categories/CategoryModel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataError.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Schema.h"

#include <QComboBox>

void ContinueAfterSplash()
{
    if (!Global::StoredPwdDigest.isEmpty()) {
        Global::LoginPassed = false;
        auto* login = new FrmLogin;
        login->show();
    } else {
        Global::LoginPassed = true;
        StartMainWindow();
    }
}

namespace {

// Adds the tables an older data file lacks, with the engine header restored only meanwhile.
bool prepareTables()
{
    const QString path = datafile::DataFilePath();
    SetFileHeader(path, false);
    const bool ok = CreateTables();
    SetFileHeader(path, true);
    return ok;
}

} // namespace

FrmMain* StartMainWindow()
{
    auto* main = new FrmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);

    if (!prepareTables()) {
        MsgBox(QStringLiteral("连接数据库失败！"), msgbox::Critical, QStringLiteral("错误"));
        delete main;
        ShutdownApp();
        return nullptr;
    }

    const bool loaded = RunDataCommand([&] {
        LoadTree(main->TV1, main->CbBoard, main->windowTitle());
        if (main->CbClass)
            FillClassList(main->CbBoard ? main->CbBoard->currentText() : QString(), main->CbClass);
        FrmPage& bar = *main->articles->pageBar;
        ShowList(QStringLiteral("0"), QStringLiteral("0"), main->Lv1, bar.pageNumber(), bar);
    });
    if (!loaded) {
        delete main;
        ShutdownApp();
        return nullptr;
    }

    main->resize(units::twipsToPx(11250), units::twipsToPx(8280));
    main->show();
    return main;
}
