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

#include <algorithm>
#include <array>
#include <optional>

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

// Strict base64 (the alphabet, '=' only at the end), straight from the text: a capture carries
// megabytes of it, and the general decoder over a Latin-1 copy took most of the capture's time.
std::optional<QByteArray> fromBase64(QStringView text)
{
    static const std::array<qint8, 128> value = [] {
        std::array<qint8, 128> table{};
        table.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            table[size_t(alphabet[i])] = qint8(i);
        return table;
    }();
    qsizetype length = text.size();
    while (length > 0 && text[length - 1] == u'=' && text.size() - length < 2)
        --length;
    if ((length + (text.size() - length)) % 4 != 0 || length % 4 == 1)
        return std::nullopt;
    QByteArray out(length * 3 / 4, Qt::Uninitialized);
    char* to = out.data();
    const char16_t* from = text.utf16();
    // Four characters make three bytes; a character outside the alphabet fails the whole quad.
    auto quad = [&](qsizetype at, int count) -> std::optional<quint32> {
        quint32 bits = 0;
        int bad = 0;
        for (int k = 0; k < count; ++k) {
            const char16_t c = from[at + k];
            const int v = c < 128 ? value[c] : -1;
            bad |= v;
            bits = (bits << 6) | quint32(v & 63);
        }
        return bad < 0 ? std::nullopt : std::optional<quint32>(bits);
    };
    const qsizetype whole = length - length % 4;
    for (qsizetype i = 0; i < whole; i += 4) {
        const std::optional<quint32> bits = quad(i, 4);
        if (!bits)
            return std::nullopt;
        to[0] = char(*bits >> 16);
        to[1] = char(*bits >> 8);
        to[2] = char(*bits);
        to += 3;
    }
    const int rest = int(length - whole);
    if (rest > 0) {
        const std::optional<quint32> bits = quad(whole, rest);
        if (!bits)
            return std::nullopt;
        if (rest == 2) {
            *to++ = char(*bits >> 4);
        } else {
            *to++ = char(*bits >> 10);
            *to++ = char(*bits >> 2);
        }
    }
    out.truncate(to - out.data());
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

CapturedPage ReadCapturedPage(const QString& payload)
{
    CapturedPage page;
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
    // Without a leading run the payload is the text exactly as it came.
    // One copy of the text, however long: the payload is megabytes of inline pictures.
    page.html = at == 0 ? payload : QStringView(payload).mid(at).trimmed().toString();
    return page;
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

// Every data: address of a picture in a src attribute, with the readable ones decoded into
// `decoded`, once each: the same address twice is the same picture. An address is looked up once
// (it is the picture's whole base64 text, a hundred thousand characters and more).
QList<Inline> findInline(const QString& html, QList<Picture>& decoded)
{
    static const QString start = QStringLiteral("src=\"data:image/");
    static const QRegularExpression mimeType(QStringLiteral("^image/[A-Za-z0-9.+-]{1,80}$"));
    QHash<QStringView, qsizetype> seen; // 1 + index into `decoded`, or -1 for an unreadable one
    QList<Inline> found;
    for (qsizetype at = html.indexOf(start); at >= 0; at = html.indexOf(start, at)) {
        const qsizetype value = at + 5; // after src="
        const qsizetype end = html.indexOf(u'"', value);
        if (end < 0)
            break;
        const QStringView address = QStringView(html).mid(value, end - value);
        qsizetype& slot = seen[address];
        if (slot == 0) {
            slot = -1;
            const qsizetype comma = address.indexOf(QLatin1String(";base64,"));
            if (comma > 0) {
                const QString mime = address.mid(5, comma - 5).toString();
                std::optional<QByteArray> bytes = fromBase64(address.mid(comma + 8));
                if (mimeType.match(mime).hasMatch() && bytes && !bytes->isEmpty()) {
                    decoded.append({std::move(*bytes), mime});
                    slot = decoded.size();
                }
            }
        }
        found.append({value, end, slot > 0 ? slot - 1 : -1});
        at = end;
    }
    return found;
}

} // namespace

KeptPictures KeepPictures(const QString& html)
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
    KeptPictures result;
    result.html.reserve(html.size());
    qsizetype copied = 0;
    for (const Inline& picture : found) {
        if (picture.picture < 0 || picture.picture >= digests.size()) {
            ++result.failed;
            continue;
        }
        result.html += QStringView(html).mid(copied, picture.start - copied);
        result.html += pictures::referenceTo(digests[picture.picture]);
        copied = picture.end;
        ++result.kept;
    }
    result.html += QStringView(html).mid(copied);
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
    CapturedPage page = ReadCapturedPage(payload);
    const KeptPictures pictures = KeepPictures(page.html);
    qCInfo(lcCapture) << "kept" << pictures.kept << "pictures of the hand-over," << pictures.failed
                      << "stay as they came;" << page.files.size() << "files";
    form.setTitleAndSource(page.title, page.source);
    form.setContentText(pictures.html);
    attachFiles(form, page.files);
}

} // namespace capture
