// SPDX-License-Identifier: MIT
// What the browser extension puts into a hand-over besides the selection: the page's title and
// address, the pictures, and for a whole page its archive.
//
// The hand-over stays marker + payload, and the payload stays HTML. The extras ride inside it so
// that a reader that knows nothing of them still gets the same article:
//   - a leading run of <meta name="scrivora-…" content="…"> elements, which HTML shows as nothing:
//       scrivora-title        the page's title
//       scrivora-source       the page's address
//       scrivora-attachment   a file for the article, data-file="<name>", content = its bytes in base64
//     Attribute values are HTML-escaped; the attributes stand in the order written above.
//   - every picture the extension could fetch, inline in its <img> as a data: address
//     (src="data:image/webp;base64,…"), so the HTML shows it without the web.
// A payload without the leading run (an older extension, a link, plain text) is taken whole as the
// article's text, as before.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

class FrmContent;

namespace capture {

inline constexpr char MetaPrefix[] = "scrivora-";

struct CapturedFile
{
    QString name;
    QByteArray data;
};

struct CapturedPage
{
    QString title;
    QString source;
    QList<CapturedFile> files;
    QString html; // the payload after the leading run: the article's text
};

// Splits a payload into its extras and the article's text. Never fails: what is not a well-formed
// leading element is text.
CapturedPage ReadCapturedPage(const QString& payload);

// The leading elements for `page` followed by its html: the payload the extension writes.
QString WriteCapturedPage(const CapturedPage& page);

struct KeptPictures
{
    QString html;   // the text with each kept picture named by its local reference
    int kept = 0;   // pictures moved into the data file (a picture that occurs twice counts twice)
    int failed = 0; // data: pictures that could not be decoded or stored; they stay inline
};

// Moves every inline picture (an <img> whose src is a base64 data: address of an image type) into
// the picture store and names it by its local reference instead. Each is stored once however often
// it occurs. A picture the store refuses stays inline, so nothing of the capture is lost.
KeptPictures KeepPictures(QStringView html);
inline KeptPictures KeepPictures(const QString& html)
{
    return KeepPictures(QStringView(html));
}

// The hand-over as the form takes it: its extras, and its text with the pictures moved into the
// data file as KeepPictures moves them.
struct TakenPage
{
    CapturedPage page; // html: the text with each kept picture named by its local reference
    int kept = 0, failed = 0;
};
TakenPage TakeCapturedPage(const QString& payload);

// Fills the new article's form with a hand-over: title, source and text, pictures moved into the
// data file, files added as the new article's attachments. Store errors are reported the way the
// form's other data commands report them; the text reaches the form whatever happens to the rest.
void FillForm(FrmContent& form, const QString& payload);

} // namespace capture
