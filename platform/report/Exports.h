// SPDX-License-Identifier: MIT
// The report's export objects. Each writes its file under a temporary name in the target folder
// and renames it into place only when every byte is written, so a failed export never leaves a
// half-written file; the reason of a failure is kept for the message.
#pragma once

#include <QString>

namespace report {

class ReportLayout;

class PdfExport
{
public:
    QString FileName;
    QString Title; // document title in the PDF's information
    // Lays out any pages still missing, then writes them all.
    bool Export(ReportLayout& layout);
    QString ErrorText() const { return error_; }

private:
    QString error_;
};

class HtmlExport
{
public:
    QString CharSet = QStringLiteral("UTF-8"); // declared in the page; the page is written in UTF-8
    QString Title;
    QString OutputPath;     // folder, with or without a trailing separator
    QString FileNamePrefix; // the file's name without extension
    QString FileName;       // when set, the whole path of the file, used as it stands
    bool MHTOutput = false; // one web archive file (.mht) instead of a page (.htm)

    // The file this export writes: FileName when set, else OutputPath / FileNamePrefix + ".htm"
    // or ".mht".
    QString OutputFile() const;
    bool Export(const ReportLayout& layout);
    QString ErrorText() const { return error_; }
    // The page itself, as written into the .htm file or the archive.
    QByteArray Page(const ReportLayout& layout) const;

private:
    QString error_;
};

class RtfExport
{
public:
    QString FileName;
    bool Export(const ReportLayout& layout);
    QString ErrorText() const { return error_; }
    QByteArray Document(const ReportLayout& layout) const;

private:
    QString error_;
};

} // namespace report
