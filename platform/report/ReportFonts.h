// SPDX-License-Identifier: MIT
// The report's Windows face names ("宋体", "楷体_GB2312") stand for styles, not files: each is
// mapped to an installed face of the same style that draws Simplified Chinese shapes.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace report {

// Installed families to try for a face name, best first; unknown names are returned as they are.
QStringList FaceFamilies(const QString& faceName);
// The first family of FaceFamilies that is installed, or the name itself.
QString InstalledFamily(const QString& faceName);
// A font of the face at `points`, sized in report units (1/1200 inch) so that one layout
// serves the screen, the printer and PDF alike.
QFont ReportFont(const QString& faceName, double points, bool bold = false);

} // namespace report
