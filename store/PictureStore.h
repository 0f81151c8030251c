// SPDX-License-Identifier: MIT
// Pictures kept inside the data file for articles whose text is formatted (captured web pages,
// imported notes). Each picture is stored once, keyed by the SHA-256 of its bytes, in the table
// ScrivoraPicture; the article's HTML refers to it by a local reference
// "scrivora-picture:<64 hex digits>" and never by a web address, so it shows offline and the same
// picture captured twice takes its bytes once. Every call is one data operation.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct Picture
{
    QByteArray data;
    QString mimeType;
};

namespace pictures {

// The scheme of a local reference, without the colon.
inline constexpr char Scheme[] = "scrivora-picture";

// The lower-case hex SHA-256 of the bytes: the picture's key.
QString digestOf(const QByteArray& data);
// "scrivora-picture:<digest>".
QString referenceTo(const QString& digest);
// The digest a local reference names; nothing for any other text (a web address, a malformed
// digest).
std::optional<QString> digestIn(const QString& reference);
// Every digest the HTML refers to, in order of first appearance, each once.
QList<QString> digestsIn(const QString& html);

} // namespace pictures

class PictureStore
{
public:
    // Stores the picture unless its bytes are already kept; returns its digest either way.
    static QString put(const QByteArray& data, const QString& mimeType);
    // The same for a caller that has the digest of the bytes already.
    static void put(const QString& digest, const QByteArray& data, const QString& mimeType);
    // The same for many pictures in one data operation, their rows written together; the digests
    // come back in the order of `pictures`.
    static QList<QString> putAll(const QList<Picture>& pictures);
    static std::optional<Picture> get(const QString& digest);
    static bool contains(const QString& digest);
    // How many pictures and how many bytes the file keeps.
    static qint64 count();
    static qint64 totalBytes();
    // Deletes every picture that no article's text refers to any more, except those named in
    // `stillShown` (the text of a form not saved yet); returns how many.
    static int removeUnreferenced(const QString& stillShown = QString());
};
