// SPDX-License-Identifier: MIT
// The text of a note between ENML (the XHTML of an ENEX note, whose files appear as <en-media
// hash="md5">) and the HTML an article keeps (pictures as local references, other files named by
// a link text). The two directions are each other's inverse for what this program writes.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace enml {

// What an <en-media> element names, found by the MD5 of the file's bytes.
struct Media
{
    QString pictureDigest; // SHA-256 in the picture store; empty when the file is no picture
    QString fileName;      // the attachment's name
    QString mimeType;
};

struct Stored
{
    QString content;
    bool plainText = false;
    QStringList missing; // hashes of en-media elements whose file the note does not hold
};

// The inside of the <en-note> of an ENML document, en-media elements resolved through `media`
// (keyed by the lower-case hex MD5). A note that is nothing but one <pre> block, as this program
// writes plain text, becomes that plain text again.
Stored toStored(const QString& enmlDocument, const QHash<QString, Media>& media);

// What an export names for a picture or an attachment: its MD5 (lower-case hex) and type.
struct Resource
{
    QString md5;
    QString mimeType;
};

// An ENML document for an article's text: local picture references and attachment link texts
// become <en-media> elements through the two tables (by picture digest, by attachment name).
QString fromStored(const QString& content, bool plainText, const QHash<QString, Resource>& pictures,
                   const QHash<QString, Resource>& attachments);

// The link text that stands in an article's HTML for an attached file that is no picture.
QString attachmentMarker(const QString& fileName);

// True when an article's text is HTML rather than plain text.
bool isHtml(const QString& content);

} // namespace enml
