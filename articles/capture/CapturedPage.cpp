// SPDX-License-Identifier: MIT
#include "articles/capture/CapturedPage.h"

#include "articles/Attachments.h"
#include "articles/FrmContent.h"
#include "articles/capture/CaptureLog.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "store/AttachmentStore.h"
#include "store/DataAccess.h"
#include "store/DataError.h"
#include "store/DataErrorBox.h"
#include "store/Global.h"
#include "store/PictureStore.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <unordered_map>

#include <openssl/evp.h>

namespace capture {

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#39;", u'\''}};
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'&') {
            for (const auto& [entity, character] : entities) {
                if (text.mid(i).startsWith(entity)) {
                    out.append(character);
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.append(text[i++]);
    }
    return out;
}

bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict base64: whole groups of four of the alphabet, '=' only as the padding at the end. A
// capture carries megabytes of it: OpenSSL decodes it from one Latin-1 copy of the text, several
// times faster than decoding the UTF-16 text character by character.
std::optional<QByteArray> fromBase64(QStringView text)
{
    if (text.size() % 4 != 0 || text.size() > INT_MAX)
        return std::nullopt;
    qsizetype length = text.size();
    while (length > 0 && text[length - 1] == u'=' && text.size() - length < 2)
        --length;
    if (length == 0)
        return text.isEmpty() ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    // A character beyond Latin-1 becomes '?', which the decoder refuses.
    const QByteArray latin = text.toLatin1();
    // OpenSSL reads '=' anywhere as zero bits, and passes over spaces and line ends at either end;
    // here neither is base64.
    if (std::memchr(latin.constData(), '=', size_t(length)) || !inAlphabet(latin.front()) ||
        !inAlphabet(latin.at(length - 1)))
        return std::nullopt;
    QByteArray out(latin.size() / 4 * 3, Qt::Uninitialized);
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(latin.constData()), int(latin.size()));
    if (decoded < 0)
        return std::nullopt;
    // Each '=' of the last group stands for a byte that is not there.
    out.truncate(decoded - (text.size() - length));
    return out;
}

// One leading element: <meta name="scrivora-<kind>" [data-file="<file>"] content="<value>">, read
// by hand: a regular expression would check the whole payload (tens of megabytes) at every element.
struct Element
{
    QStringView kind, file, value;
    qsizetype end = 0;
};

std::optional<Element> elementAt(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    // The text up to the closing quote that follows `at`, when `text` goes on with `opening`.
    auto quoted = [&](QStringView opening) -> std::optional<QStringView> {
        if (!text.mid(at).startsWith(opening))
            return std::nullopt;
        const qsizetype from = at + opening.size();
        const qsizetype close = text.indexOf(u'"', from);
        if (close < 0)
            return std::nullopt;
        at = close + 1;
        return text.mid(from, close - from);
    };
    Element element;
    const auto kind = quoted(u"<meta name=\"scrivora-");
    if (!kind || kind->isEmpty() ||
        !std::all_of(kind->begin(), kind->end(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return std::nullopt;
    element.kind = *kind;
    if (const auto file = quoted(u" data-file=\""))
        element.file = *file;
    const auto value = quoted(u" content=\"");
    if (!value || !text.mid(at).startsWith(u'>'))
        return std::nullopt;
    element.value = *value;
    element.end = at + 1;
    return element;
}

} // namespace

namespace {

// Reads the leading run of `payload` into `page`; returns where the article's text begins.
qsizetype readExtras(QStringView payload, CapturedPage& page)
{
    qsizetype at = 0;
    while (const std::optional<Element> element = elementAt(payload, at)) {
        if (element->kind == u"title") {
            page.title = unescaped(element->value);
        } else if (element->kind == u"source") {
            page.source = unescaped(element->value);
        } else if (element->kind == u"attachment") {
            std::optional<QByteArray> decoded = fromBase64(element->value);
            // A file's name may name no folder: it becomes an attachment's name and a file name.
            const QString name = QFileInfo(unescaped(element->file)).fileName();
            if (decoded && !name.isEmpty())
                page.files.append({name, *decoded});
            else
                qCWarning(lcCapture) << "left out an attachment of the hand-over that could not be read";
        }
        // Kinds of a later extension are passed over.
        at = element->end;
    }
    return at;
}

// The article's text: without a leading run the payload exactly as it came, else what follows it.
QStringView textOf(QStringView payload, qsizetype start)
{
    return start == 0 ? payload : payload.mid(start).trimmed();
}

} // namespace

CapturedPage ReadCapturedPage(const QString& payload)
{
    CapturedPage page;
    const qsizetype start = readExtras(payload, page);
    page.html = start == 0 ? payload : textOf(payload, start).toString();
    return page;
}

TakenPage TakeCapturedPage(const QString& payload)
{
    TakenPage taken;
    // The text is read where it stands in the payload: it is megabytes of inline pictures, and
    // what is kept of it is the text without them.
    const qsizetype start = readExtras(payload, taken.page);
    KeptPictures pictures = KeepPictures(textOf(payload, start));
    taken.page.html = std::move(pictures.html);
    taken.kept = pictures.kept;
    taken.failed = pictures.failed;
    return taken;
}

QString WriteCapturedPage(const CapturedPage& page)
{
    QString out;
    auto meta = [&out](const char* kind, const QString& value) {
        out += QStringLiteral("<meta name=\"%1%2\" content=\"%3\">\n")
                   .arg(QLatin1String(MetaPrefix), QLatin1String(kind), escaped(value));
    };
    if (!page.title.isEmpty())
        meta("title", page.title);
    if (!page.source.isEmpty())
        meta("source", page.source);
    for (const CapturedFile& file : page.files)
        out += QStringLiteral("<meta name=\"%1attachment\" data-file=\"%2\" content=\"%3\">\n")
                   .arg(QLatin1String(MetaPrefix), escaped(file.name),
                        QString::fromLatin1(file.data.toBase64()));
    return out + page.html;
}

namespace {

// An inline picture of the text: where its address stands, and the picture it names.
struct Inline
{
    qsizetype start = 0, end = 0; // the address, between the quotes
    qsizetype picture = -1;       // index of its decoded picture; -1 when it could not be read
};

// The same address twice is the same picture, decoded once. An address is the picture's whole
// base64 text, a hundred thousand characters and more: it is told apart by its length and its end
// (where pictures of one kind and size differ), and compared whole only with one that agrees.
struct AddressHash
{
    size_t operator()(QStringView address) const noexcept
    {
        return qHash(address.size()) ^ qHash(address.last(std::min<qsizetype>(address.size(), 64)));
    }
};

// Every data: address of a picture in a src attribute, with the readable ones decoded into
// `decoded`, once each.
QList<Inline> findInline(QStringView html, QList<Picture>& decoded)
{
    static const QRegularExpression mimeType(QStringLiteral("^image/[A-Za-z0-9.+-]{1,80}$"));
    constexpr QStringView start = u"src=\"data:image/";
    std::unordered_map<QStringView, qsizetype, AddressHash> seen; // index into `decoded`, or -1
    QList<Inline> found;
    for (qsizetype at = html.indexOf(start); at >= 0; at = html.indexOf(start, at)) {
        const qsizetype value = at + 5; // after src="
        const qsizetype end = html.indexOf(u'"', value);
        if (end < 0)
            break;
        const QStringView address = html.mid(value, end - value);
        const auto [slot, isNew] = seen.try_emplace(address, -1);
        if (isNew) {
            const qsizetype comma = address.indexOf(QLatin1String(";base64,"));
            if (comma > 0) {
                const QString mime = address.mid(5, comma - 5).toString();
                std::optional<QByteArray> bytes = fromBase64(address.mid(comma + 8));
                if (mimeType.match(mime).hasMatch() && bytes && !bytes->isEmpty()) {
                    decoded.append({std::move(*bytes), mime});
                    slot->second = decoded.size() - 1;
                }
            }
        }
        found.append({value, end, slot->second});
        at = end;
    }
    return found;
}

} // namespace

KeptPictures KeepPictures(QStringView html)
{
    QList<Picture> decoded;
    const QList<Inline> found = findInline(html, decoded);
    // One data operation for all of them: the pictures of a capture are stored together or, when
    // the file refuses, not at all and the text keeps them inline.
    QList<QString> digests;
    DataFailure failure;
    if (!decoded.isEmpty() && !TryDataCommand([&] { digests = PictureStore::putAll(decoded); }, &failure)) {
        qCWarning(lcCapture).noquote() << "pictures stay inline:" << failure.reason;
        digests.clear();
    }
    decoded.clear();
    // The text in one pass: each kept picture's address becomes its local reference.
    auto kept = [&](const Inline& picture) {
        return picture.picture >= 0 && picture.picture < digests.size();
    };
    qsizetype length = html.size();
    for (const Inline& picture : found)
        if (kept(picture))
            length += pictures::referenceTo(digests[picture.picture]).size() - (picture.end - picture.start);
    KeptPictures result;
    result.html.reserve(length);
    qsizetype copied = 0;
    for (const Inline& picture : found) {
        if (!kept(picture)) {
            ++result.failed;
            continue;
        }
        result.html += html.mid(copied, picture.start - copied);
        result.html += pictures::referenceTo(digests[picture.picture]);
        copied = picture.end;
        ++result.kept;
    }
    result.html += html.mid(copied);
    return result;
}

namespace {

void attachFiles(FrmContent& form, const QList<CapturedFile>& files)
{
    const QString id = form.captionId();
    for (const CapturedFile& file : files) {
        // Held to the attachment size setting like a file the user adds; the article's text stays.
        if (file.data.size() > attachments::sizeLimit()) {
            qCWarning(lcCapture) << "file" << file.name << "of" << file.data.size()
                                 << "bytes is over the attachment size setting; not attached";
            MsgBox(QStringLiteral("文件大小超过附件大小！"), msgbox::Critical, form.window()->windowTitle());
            continue;
        }
        const QString ext = Global::Lib().GetFileExt(file.name);
        RunDataCommand(
            [&] {
                if (!AttachmentStore::holds(id, file.name, file.data.size()))
                    AttachmentStore::append(id, {}, file.name.left(AttachmentStore::MaxFileNameLength),
                                            ext.left(AttachmentStore::MaxFileExtLength), file.data);
            },
            form.window()->windowTitle());
    }
    if (!files.isEmpty())
        RunDataCommand([&] { ListAttachments(id, form.attachmentList()); }, form.window()->windowTitle());
}

} // namespace

void FillForm(FrmContent& form, const QString& payload)
{
    const TakenPage taken = TakeCapturedPage(payload);
    qCInfo(lcCapture) << "kept" << taken.kept << "pictures of the hand-over," << taken.failed
                      << "stay as they came;" << taken.page.files.size() << "files";
    form.setTitleAndSource(taken.page.title, taken.page.source);
    form.setContentText(taken.page.html);
    attachFiles(form, taken.page.files);
}

} // namespace capture
