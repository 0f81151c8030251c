// SPDX-License-Identifier: MIT
// Window facilities: transparency, top-most placement and flat frames around text boxes.
#pragma once

#include <qwindowdefs.h>

class QWidget;
class QFrame;

// A handle for any widget, for the routines that take a window handle. A window's handle is its
// native one; a control inside a window gets a handle of its own without being made a native
// window, which would change how it is drawn and stacked.
WId WindowHandle(QWidget* widget);
// The widget of a handle from WindowHandle, or null when none (any more) has it.
QWidget* FindWindow(WId handle);

// Sets the whole window's opacity to alpha/255 (0..255). Failures are ignored.
void SetWindowAlpha(QWidget* window, int alpha);

// Keeps the window above others (or lets it go), without moving or sizing it.
void SetTopMost(QWidget* window, bool topMost);

// Removes the box's own border and places the frame 15 twips (one pixel) outside each of its edges,
// in the same container.
void DrawFlatBorder(QWidget* box, QFrame* frame);
