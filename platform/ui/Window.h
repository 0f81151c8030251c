// SPDX-License-Identifier: MIT
// Window facilities: transparency, top-most placement and flat frames around text boxes.
#pragma once

class QWidget;
class QFrame;

// Sets the whole window's opacity to alpha/255 (0..255). Failures are ignored.
void SetWindowAlpha(QWidget* window, int alpha);

// Keeps the window above others (or lets it go), without moving or sizing it.
void SetTopMost(QWidget* window, bool topMost);

// Removes the box's own border and places the frame 15 twips (one pixel) outside each of its edges,
// in the same container.
void DrawFlatBorder(QWidget* box, QFrame* frame);
