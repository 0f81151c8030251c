// SPDX-License-Identifier: MIT
#include "platform/ui/Window.h"

#include "platform/ui/Units.h"

#include <QFrame>
#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>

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
