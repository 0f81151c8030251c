// SPDX-License-Identifier: MIT
#include "platform/report/ReportFonts.h"

#include "platform/report/ReportUnits.h"

#include <QFontDatabase>

namespace report {

QStringList FaceFamilies(const QString& faceName)
{
    // TrueType faces come first where their PDF text maps back to the right characters: the CFF
    // Noto faces share glyphs between radicals and common characters, so text copied out of a PDF
    // could read "⽂" for "文".
    if (faceName == QStringLiteral("宋体") ||
        faceName.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                QStringLiteral("Source Han Serif SC"), QStringLiteral("Noto Serif CJK")};
    if (faceName == QStringLiteral("楷体_GB2312") || faceName == QStringLiteral("楷体") ||
        faceName.compare(QStringLiteral("KaiTi"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB"),
                QStringLiteral("Noto Serif CJK SC")};
    return {faceName};
}

QString InstalledFamily(const QString& faceName)
{
    const QStringList candidates = FaceFamilies(faceName);
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates)
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    return candidates.first();
}

QFont ReportFont(const QString& faceName, double points, bool bold)
{
    QFont font(InstalledFamily(faceName));
    // Characters the face lacks come from Simplified Chinese faces before any other, so a missing
    // glyph never takes a Japanese shape.
    QStringList candidates = FaceFamilies(faceName);
    candidates << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("Noto Sans CJK SC");
    QStringList families{InstalledFamily(faceName)};
    for (const QString& family : candidates)
        if (!families.contains(family))
            families << family;
    font.setFamilies(families);
    font.setPixelSize(qMax(1, qRound(points * UnitsPerInch / 72.0)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace report
