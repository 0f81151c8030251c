// SPDX-License-Identifier: MIT
#include "platform/report/Exports.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SafeFile.h"

namespace report {
namespace {

// RTF is 7-bit: everything beyond ASCII goes as \uN? with N the signed 16-bit code unit, so
// characters outside the BMP become their two surrogates.
void appendEscaped(QByteArray& out, const QString& text)
{
    // Each UTF-16 code unit is handled alone. The backslash and both braces are RTF control
    // characters, so each gets a backslash in front of it.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            // A newline inside a flow becomes a paragraph break within the same group.
            out += "\\par\n";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // Other control characters are dropped. A CRLF pair therefore yields one \par, because
            // the carriage return vanishes.
            continue;
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

// Converts layout units to twips, which are 1440 per inch. The result is rounded, so one inch of
// units becomes 1440.
QByteArray twips(double units)
{
    return QByteArray::number(qRound(units * 1440.0 / UnitsPerInch));
}

// Horizontal centring is tested first, so flags holding both centre and right give \qc. Anything
// else, justified included, falls back to \ql.
QByteArray alignment(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return "\\qc";
    if (a & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}

} // namespace

QByteArray RtfExport::Document(const ReportLayout& layout) const
{
    // One font-table entry per face the report uses, named by the installed face.
    QStringList faces;
    // Font indexes are handed out in order of first use and shared by the body and the footer. The
    // first face used becomes \f0, which \deff0 makes the default.
    auto faceIndex = [&](const QString& face) {
        qsizetype i = faces.indexOf(face);
        if (i < 0) {
            faces << face;
            i = faces.size() - 1;
        }
        return QByteArray::number(i);
    };
    QByteArray body;
    for (const FlowText& flow : layout.flows()) {
        // \fs counts half-points, so 10.5 pt gives 21. Bold is set explicitly for every flow, so
        // it never carries over from the previous paragraph.
        body += "\\pard" + alignment(flow.style.alignment) + "\\sa" + twips(flow.style.spaceAfter) + "\\f" +
                faceIndex(flow.style.face) + "\\fs" + QByteArray::number(qRound(flow.style.points * 2)) +
                (flow.style.bold ? "\\b " : "\\b0 ");
        appendEscaped(body, flow.text);
        body += "\\par\n";
    }
    QByteArray footer;
    for (const BandText& field : layout.setup().footer.fields) {
        // Each footer field becomes a \footer group of its own.
        footer += "{\\footer\\pard" + alignment(field.style.alignment) + "\\f" + faceIndex(field.style.face) +
                  "\\fs" + QByteArray::number(qRound(field.style.points * 2)) + ' ';
        // Page numbers are fields, so the reader counts its own pages.
        for (const BandPiece& piece : ParseBandText(field.text)) {
            if (piece.kind == BandPiece::Kind::PageNumber)
                footer += "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
            else if (piece.kind == BandPiece::Kind::PageCount)
                footer += "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}";
            else
                appendEscaped(footer, piece.text);
        }
        footer += "\\par}\n";
    }

    // The font table is written after the body and the footer are built, because only then does
    // faces hold every face they use.
    const PageSetup& setup = layout.setup();
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < faces.size(); ++i) {
        // A face whose name contains that character is declared with the script family; every
        // other face is declared roman.
        rtf += "{\\f" + QByteArray::number(i) +
               (faces[i].contains(QStringLiteral("楷")) ? "\\fscript" : "\\froman") + "\\fprq2\\fcharset134 ";
        appendEscaped(rtf, InstalledFamily(faces[i]));
        rtf += ";}";
    }
    rtf += "}\n";
    rtf += "\\paperw" + twips(setup.paper.width()) + "\\paperh" + twips(setup.paper.height()) + "\\margl" +
           twips(setup.margins.left()) + "\\margr" + twips(setup.margins.right()) + "\\margt" +
           twips(setup.margins.top()) + "\\margb" + twips(setup.margins.bottom()) + "\n";
    // The footer groups precede the body text.
    rtf += footer + body + "}\n";
    return rtf;
}

bool RtfExport::Export(const ReportLayout& layout)
{
    // Clearing the error first means a successful export never reports a message left over from an
    // earlier one.
    error_.clear();
    const QByteArray bytes = Document(layout);
    // A short write counts as failure, so WriteFileSafely cancels and leaves the target untouched.
    return WriteFileSafely(
        FileName, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); }, error_);
}

} // namespace report
