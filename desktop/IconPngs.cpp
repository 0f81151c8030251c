// SPDX-License-Identifier: MIT
// Writes the program's icon as PNG files for the desktop's icon theme:
//   scrivora_icons <output folder> <size>...   makes <output folder>/<size>.png
#include "app/mainwindow/AppIcon.h"

#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: scrivora_icons <folder> <size>...\n");
        return 2;
    }
    const QIcon icon = AppIcon();
    for (qsizetype i = 2; i < args.size(); ++i) {
        const int size = args[i].toInt();
        const QString out = args[1] + QLatin1Char('/') + args[i] + QStringLiteral(".png");
        const QPixmap pm = icon.pixmap(QSize(size, size));
        if (size <= 0 || pm.size() != QSize(size, size) || !pm.save(out, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
