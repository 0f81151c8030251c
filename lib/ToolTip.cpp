// SPDX-License-Identifier: MIT
// Balloon tooltips on the program's windows.
#include "lib/Scrivlet.h"

#include "platform/balloon/BalloonTip.h"
#include "platform/ui/Units.h"
#include "platform/ui/Window.h"

#include <QWidget>

void Scrivlet::SetToolTip(WId hWnd, const QString& Str, qint16 IconType, const QString& Title,
                          quint32& BackColor, quint32& ForeColor)
{
    QWidget* owner = FindWindow(hWnd);
    if (!owner)
        return;
    balloon::Style style;
    style.title = Title;
    style.icon = IconType >= 0 && IconType <= 3 ? balloon::Icon(IconType) : balloon::Icon::None;
    style.background = units::toQColor(BackColor);
    style.foreground = units::toQColor(ForeColor);
    style.maxTextWidth = 80;
    // The balloon belongs to its owner and goes with it; the object keeps no reference.
    balloon::BalloonTip::attach(owner, Str, style);
}
