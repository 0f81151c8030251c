// SPDX-License-Identifier: MIT
#include "app/startup/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcQtTranslations, "scrivora.startup.translations")

bool ApplyQtChinese(QCoreApplication& app)
{
    // Parented to the app, so an installed translator lives as long as the app; one that fails to
    // load is deleted here.
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The base name is looked for in Qt's own translations folder.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCInfo(lcQtTranslations) << "no Qt translation in" << folder << "- Qt's own texts stay in English";
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
