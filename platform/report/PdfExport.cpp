// SPDX-License-Identifier: MIT
#include "platform/report/Exports.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SafeFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

bool PdfExport::Export(ReportLayout& layout)
{
    // Finishing first lays out every page still pending, so the pageCount loop below covers the
    // whole report and not just the pages done so far.
    layout.finish();
    error_.clear();
    return WriteFileSafely(
        FileName,
        [&](QIODevice& device) {
            QPdfWriter writer(&device);
            writer.setCreator(QStringLiteral("Scrivora"));
            writer.setTitle(Title);
            // With the resolution equal to UnitsPerInch, one report unit is one device pixel, so
            // PaintPage draws in report units with no scaling.
            writer.setResolution(int(UnitsPerInch));
            const QSizeF paper = layout.setup().paper;
            // The paper size goes from report units to inches: A4's 9921.26 by 14031.5 units
            // becomes about 8.27 by 11.69 inches.
            writer.setPageSize(QPageSize(QSizeF(paper.width() / UnitsPerInch, paper.height() / UnitsPerInch),
                                         QPageSize::Inch, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            if (!painter.begin(&writer))
                return false;
            for (int i = 0; i < layout.pageCount(); ++i) {
                // A page is begun only between pages, so no blank page comes before the first or
                // after the last.
                if (i > 0)
                    writer.newPage();
                PaintPage(painter, layout, i);
            }
            return painter.end();
        },
        error_);
}

} // namespace report
