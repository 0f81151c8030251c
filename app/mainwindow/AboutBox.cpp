// SPDX-License-Identifier: MIT
#include "app/mainwindow/AboutBox.h"

#include "app/mainwindow/FrmMain.h"
#include "platform/datahome/DataHome.h"
#include "platform/jet/Jet.h"
#include "platform/ui/MsgBox.h"
#include "store/Global.h"

QString AboutText()
{
    // The folder actually in use, which a test or a moved program may have set apart from the choice.
    datahome::Location where = datahome::ForThisProgram();
    where.path = Global::AppPath();
    return QStringLiteral("Scrivora 文章收藏管理\n"
                          "版本 %1\n"
                          "许可证：MIT\n\n"
                          "Qt 版本：%2\n"
                          "SQLite 版本：%3\n\n"
                          "%4")
        .arg(QStringLiteral(SCRIVORA_VERSION), QString::fromLatin1(qVersion()),
             QString::fromStdString(jet::EngineVersion()), datahome::Statement(where));
}

void ShowAbout()
{
    MsgBox(AboutText(), msgbox::Information, FrmMain::Caption());
}
