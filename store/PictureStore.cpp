// SPDX-License-Identifier: MIT
#include "store/PictureStore.h"

#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QCryptographicHash>

#include <QRegularExpression>
#include <QSet>
#include <openssl/evp.h>
#include <QStringList>

namespace pictures {

namespace {

const QRegularExpression& referencePattern()
{
    // Only lower-case hex matches, so an upper-case digest is not recognised as a reference.
    static const QRegularExpression pattern(QStringLiteral("scrivora-picture:([0-9a-f]{64})"));
    return pattern;
}

} // namespace

// Both paths give the same lower-case hex text. For example the 32-byte SHA-256 result becomes 64
// characters. The Qt hash is used only when EVP_Digest reports failure.
QString digestOf(const QByteArray& data)
{
    // OpenSSL's SHA-256 uses the processor's SHA instructions where it has them: several times
    // faster than QCryptographicHash on the megabytes of pictures an import brings in.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString referenceTo(const QString& digest)
{
    // The digest is not checked here. digestIn accepts the result only when the digest is 64
    // lower-case hex digits.
    return QLatin1String(Scheme) + QLatin1Char(':') + digest;
}

std::optional<QString> digestIn(const QString& reference)
{
    const auto match = referencePattern().match(reference);
    // The match must cover the whole text. For example "see scrivora-picture:<64 hex>" starts its
    // match at 4 and is refused, and trailing characters after the digest are refused too.
    if (!match.hasMatch() || match.capturedStart() != 0 || match.capturedLength() != reference.size())
        return std::nullopt;
    return match.captured(1);
}

QList<QString> digestsIn(const QString& html)
{
    QList<QString> digests;
    QSet<QString> seen;
    // The set drops repeats while the list keeps the first-seen order.
    for (auto it = referencePattern().globalMatch(html); it.hasNext();) {
        const QString digest = it.next().captured(1);
        if (!seen.contains(digest)) {
            seen.insert(digest);
            digests.append(digest);
        }
    }
    return digests;
}

} // namespace pictures

namespace {

QString byDigest(const QString& digest)
{
    return QStringLiteral("Select * FROM [ScrivoraPicture] WHERE Digest=") + sql::text(digest);
}

} // namespace

QString PictureStore::put(const QByteArray& data, const QString& mimeType)
{
    const QString digest = pictures::digestOf(data);
    put(digest, data, mimeType);
    return digest;
}

// Writes only when no row has this digest. The digest is trusted as given and not recomputed from
// the bytes. The MIME type is cut to 100 characters.
void PictureStore::put(const QString& digest, const QByteArray& data, const QString& mimeType)
{
    DataAccess access;
    auto rs = access.Write(byDigest(digest));
    if (rs->Eof()) {
        rs->AddNew();
        SetFieldText(*rs, "Digest", digest);
        SetFieldText(*rs, "MimeType", mimeType.left(100));
        SetFieldInt(*rs, "FileSize", data.size());
        SetFieldBytes(*rs, "FileData", data);
        rs->UpdateBatch();
    }
}

QList<QString> PictureStore::putAll(const QList<Picture>& pictures)
{
    QList<QString> digests;
    digests.reserve(pictures.size());
    for (const Picture& picture : pictures)
        digests.append(pictures::digestOf(picture.data));
    DataAccess access;
    // Which of them the file keeps already: a few statements for all of them rather than one each.
    constexpr qsizetype PerStatement = 40;
    QSet<QString> kept;
    for (qsizetype first = 0; first < digests.size(); first += PerStatement) {
        QStringList any;
        for (const QString& digest : digests.mid(first, PerStatement))
            any << QStringLiteral("Digest=") + sql::text(digest);
        for (auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraPicture] WHERE ") +
                                   any.join(QStringLiteral(" OR ")));
             !rs->Eof(); rs->MoveNext())
            kept.insert(FieldText(*rs, "Digest"));
    }
    // A write recordset reached through the by-digest query, used here only to append the new
    // rows.
    auto rs = access.Write(byDigest(QString()));
    bool added = false;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (kept.contains(digests[i]))
            continue;
        // Adding the digest to `kept` makes a repeated picture within `pictures` itself get a
        // single row. Its digest is still returned at each position.
        kept.insert(digests[i]);
        rs->AddNew();
        SetFieldText(*rs, "Digest", digests[i]);
        SetFieldText(*rs, "MimeType", pictures[i].mimeType.left(100));
        SetFieldInt(*rs, "FileSize", pictures[i].data.size());
        SetFieldBytes(*rs, "FileData", pictures[i].data);
        added = true;
    }
    // UpdateBatch runs only when at least one row was appended.
    if (added)
        rs->UpdateBatch();
    return digests;
}

std::optional<Picture> PictureStore::get(const QString& digest)
{
    DataAccess access;
    auto rs = access.Read(byDigest(digest));
    if (rs->Eof())
        return std::nullopt;
    // Only the first row for the digest is read.
    return Picture{FieldBytes(*rs, "FileData"), FieldText(*rs, "MimeType")};
}

bool PictureStore::contains(const QString& digest)
{
    DataAccess access;
    return !access.Read(byDigest(digest))->Eof();
}

// Counts by walking every row, and totalBytes sums the stored FileSize fields, so both cost a full
// pass over the table.
qint64 PictureStore::count()
{
    DataAccess access;
    qint64 n = 0;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraPicture]")); !rs->Eof(); rs->MoveNext())
        ++n;
    return n;
}

qint64 PictureStore::totalBytes()
{
    DataAccess access;
    qint64 bytes = 0;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraPicture]")); !rs->Eof(); rs->MoveNext())
        bytes += FieldInt(*rs, "FileSize");
    return bytes;
}

// The set of references is built first, from `stillShown` plus every article whose Content
// contains the scheme. Only then are all picture rows compared against it. Each unreferenced
// picture is removed by its own delete statement through the same access.
int PictureStore::removeUnreferenced(const QString& stillShown)
{
    DataAccess access;
    QSet<QString> referenced;
    for (const QString& digest : pictures::digestsIn(stillShown))
        referenced.insert(digest);
    for (auto rs =
             access.Read(QStringLiteral("Select * FROM [Article] WHERE Content LIKE '%scrivora-picture:%'"));
         !rs->Eof(); rs->MoveNext())
        for (const QString& digest : pictures::digestsIn(FieldText(*rs, "Content")))
            referenced.insert(digest);
    QList<QString> unreferenced;
    for (auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraPicture]")); !rs->Eof(); rs->MoveNext())
        if (const QString digest = FieldText(*rs, "Digest"); !referenced.contains(digest))
            unreferenced.append(digest);
    for (const QString& digest : unreferenced)
        access.Execute(QStringLiteral("Delete * FROM [ScrivoraPicture] WHERE Digest=") + sql::text(digest));
    return int(unreferenced.size());
}
