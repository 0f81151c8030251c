// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>
#include <vector>

class QPainter;

namespace report {

class ReportLayout;

// Draws one page in report units; the caller sets the painter's transform to the device.
// `highlights` are rectangles (report units) painted under the text.
void PaintPage(QPainter& painter, const ReportLayout& layout, int index,
               const std::vector<QRectF>& highlights = {});

} // namespace report
