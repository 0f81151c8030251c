// SPDX-License-Identifier: MIT
#include "app/startup/AppFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void ApplyChineseFont(QApplication& app)
{
    // The first of the three families that is installed wins, at 10 points. When none is found,
    // the application's font stays as it was.
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& wanted : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                  QStringLiteral("WenQuanYi Micro Hei")}) {
        if (families.contains(wanted)) {
            QFont font(wanted, 10);
            app.setFont(font);
            return;
        }
    }
}
