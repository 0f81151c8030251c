// SPDX-License-Identifier: MIT
#include "platform/ui/Window.h"

#include "platform/ui/Units.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>

namespace {
// Native window handles never have this bit, nor do the addresses of objects.
constexpr WId ControlTag = WId(1) << 62;
} // namespace

WId WindowHandle(QWidget* widget)
{
    if (!widget)
        return 0;
    if (widget->isWindow() || widget->internalWinId())
        return widget->winId();
    return reinterpret_cast<quintptr>(widget) | ControlTag;
}

QWidget* FindWindow(WId handle)
{
    if (!handle)
        return nullptr;
    if (!(handle & ControlTag))
        return QWidget::find(handle);
    // Only an address that belongs to a living widget is taken as one.
    const quintptr address = handle & ~ControlTag;
    const QWidgetList widgets = QApplication::allWidgets();
    const auto found = std::find_if(widgets.cbegin(), widgets.cend(), [address](QWidget* w) {
        return reinterpret_cast<quintptr>(w) == address;
    });
    return found == widgets.cend() ? nullptr : *found;
}

void SetWindowAlpha(QWidget* window, int alpha)
{
    if (!window)
        return;
    window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    window->update();
}

void SetTopMost(QWidget* window, bool topMost)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing window flags hides a window; bring it back where it was.
    if (visible)
        window->show();
}

void DrawFlatBorder(QWidget* box, QFrame* frame)
{
    if (!box || !frame)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setFrame(false);
    else if (auto* text = qobject_cast<QFrame*>(box))
        text->setFrameShape(QFrame::NoFrame);

    const int edge = units::twipsToPx(15);
    frame->setParent(box->parentWidget());
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(edge);
    frame->setGeometry(box->geometry().adjusted(-edge, -edge, edge, edge));
    frame->show();
    frame->stackUnder(box);
}
