// SPDX-License-Identifier: MIT
#include "app/startup/StartMainWindow.h"

#include "app/mainwindow/CaptureCommands.h"
#include "app/mainwindow/DataCommands.h"
#include "app/mainwindow/FrmMain.h"
#include "app/mainwindow/MainViews.h"
#include "app/mainwindow/Shutdown.h"
#include "app/mainwindow/StatusNotice.h"
#include "app/startup/DataFileWatch.h"
#include "app/startup/FrmLogin.h"
#include "articles/ArticlePane.h"
#include "browser/BrowserBridge.h"
#include "categories/CategoryPane.h"
#include "config/Config.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Logging.h"
#include "store/Schema.h"
#include "store/SchemaVersion.h"
#include "store/Settings.h"

#include <QAction>
#include <QTimer>
#include <functional>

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

enum class Prepared { Ready, Failed, TooNew };

// Adds the tables an older data file lacks and brings the program's own tables up to date, with
// the engine header restored only meanwhile. A file from a newer program is left untouched.
Prepared prepareTables(QString* refusal)
{
    const QString path = datafile::DataFilePath();
    SetFileHeader(path, false);
    Prepared result = Prepared::Failed;
    try {
        const int found = schema::FileVersion(Global::DbConnect);
        if (found > schema::CurrentVersion) {
            *refusal = schema::TooNewText(found);
            result = Prepared::TooNew;
        } else if (CreateTables() && schema::UpgradeDataFile().outcome != schema::Upgrade::TooNew) {
            result = Prepared::Ready;
        }
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "preparing the tables failed:" << e.what();
    }
    SetFileHeader(path, true);
    return result;
}

} // namespace

namespace {

// Reads Config.ini: the numbers go to the settings object, the rest to the window.
void applyConfig(FrmMain* main)
{
    const config::ConfigSettings settings =
        config::LoadConfig(Global::Lib(), config::ConfigPath(Global::AppPath()));
    // Both texts are whole numbers by now; one too large for its type keeps the default.
    bool ok = false;
    const int pageSize = settings.pageSize.trimmed().toInt(&ok);
    Settings::instance().setPageSize(ok ? pageSize : QByteArray(config::DefaultPageSize).toInt());
    const qint64 sizeLimit = settings.fileSizeLimit.trimmed().toLongLong(&ok);
    Settings::instance().setFileSizeLimit(ok ? sizeLimit
                                             : QByteArray(config::DefaultFileSizeLimit).toLongLong());
    main->applyConfig(settings);
}

// One step of the first load. A failure is told in Chinese with the engine's reason, and start-up
// goes on: the window must open so that the user can reach the data and mend it.
bool loadStep(const QString& what, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << what << "failed:" << e.what();
        MsgBox(what + QStringLiteral("失败，程序仍将打开，数据文件未被改动。\n原因：") +
                   QString::fromStdString(e.what()),
               msgbox::Critical, QStringLiteral("错误"));
        return false;
    }
}

} // namespace

FrmMain* StartMainWindow()
{
    auto* main = new FrmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    const QString bridgeRefused =
        bridge::RegisterBrowserBridge(Global::Lib(), main->windowTitle(), Global::AppPath());
    // Told once per start, without stopping it: the program works without the browser menu.
    if (!bridgeRefused.isEmpty())
        ShowStatusNotice(main, QStringLiteral("LbBrowserBridge"), bridgeRefused, 60 * 1000);
    applyConfig(main);

    QString refusal;
    const Prepared prepared = prepareTables(&refusal);
    if (prepared != Prepared::Ready) {
        MsgBox(prepared == Prepared::TooNew ? refusal : QStringLiteral("连接数据库失败！"), msgbox::Critical,
               QStringLiteral("错误"));
        delete main;
        ShutdownApp();
        return nullptr;
    }

    LoadMainViews({*main->categories(), *main->articles(), main->windowTitle()}, loadStep);

    main->resize(units::twipsToPx(11250), units::twipsToPx(8280));
    if (main->windowStyle() == 2)
        main->showMaximized();
    else
        main->show();
    // Damage found by the background check offers the restore command.
    QObject::connect(&DataFileWatch::instance(), &DataFileWatch::restoreRequested,
                     main->dataCommands()->restoreAction(), &QAction::trigger, Qt::UniqueConnection);
    DataFileWatch::instance().setWindow(main);
    // Typing kept when the program last had to end without asking comes back first; not from
    // inside the caller, whose splash window would still cover the message.
    // Hand-overs kept with it wait behind it, as they waited then.
    QTimer::singleShot(0, main, [main] {
        main->articles()->reopenKeptTyping();
        main->capture()->queueKeptCaptures();
    });
    return main;
}
