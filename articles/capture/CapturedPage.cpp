// SPDX-License-Identifier: MIT
#include "articles/capture/CapturedPage.h"

#include "articles/Attachments.h"
#include "articles/FrmContent.h"
#include "articles/capture/Base64Run.h"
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
#include <optional>
#include <unordered_map>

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
            std::optional<QByteArray> decoded = DecodeBase64(element->value);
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

// The same address twice is the same picture, stored once. An address is the picture's whole
// base64 text, a hundred thousand characters and more: it is told apart by its length and its end
// (where pictures of one kind and size differ), and compared whole only with one that agrees.
struct AddressHash
{
    size_t operator()(QStringView address) const noexcept
    {
        return qHash(address.size()) ^ qHash(address.last(std::min<qsizetype>(address.size(), 64)));
    }
};

// A data: address in a src attribute that begins at `value`: where it ends (at its closing
// quote; -1 when it has none) and, when it is a base64 picture that could be read, the picture.
struct Address
{
    qsizetype end = -1;
    std::optional<Picture> picture;
};

Address readAddress(QStringView html, qsizetype value)
{
    static const QRegularExpression mimeType(QStringLiteral("^image/[A-Za-z0-9.+-]{1,80}$"));
    constexpr QStringView marker = u";base64,";
    const qsizetype typeStart = value + 5; // after data:
    // The type is "image/" and at most 80 characters more; a marker further on is not after one.
    const qsizetype typeLength = html.mid(typeStart, 6 + 80 + marker.size()).indexOf(marker);
    if (typeLength > 0) {
        const QString type = html.mid(typeStart, typeLength).toString();
        if (mimeType.match(type).hasMatch()) {
            // The base64 is read where it stands, and its end found as it is read: a picture's
            // address ends with its base64.
            const qsizetype base64 = typeStart + typeLength + marker.size();
            Base64Run run = DecodeBase64Run(html.mid(base64));
            const qsizetype end = base64 + run.length;
            if (end < html.size() && html[end] == u'"') {
                if (run.bytes.isEmpty())
                    return {end, std::nullopt};
                return {end, Picture{std::move(run.bytes), type}};
            }
        }
    }
    // Not a picture that can be read: it stays as it came, up to its closing quote.
    return {html.indexOf(u'"', value), std::nullopt};
}

// Every data: address of a picture in a src attribute, with the readable ones decoded into
// `decoded`, once each.
QList<Inline> findInline(QStringView html, QList<Picture>& decoded)
{
    constexpr QStringView start = u"src=\"data:image/";
    std::unordered_map<QStringView, qsizetype, AddressHash> seen; // index into `decoded`, or -1
    QList<Inline> found;
    for (qsizetype at = html.indexOf(start); at >= 0; at = html.indexOf(start, at)) {
        const qsizetype value = at + 5; // after src="
        Address address = readAddress(html, value);
        if (address.end < 0)
            break;
        // A picture that occurs again is dropped here: the first occurrence's copy is stored.
        const auto [slot, isNew] = seen.try_emplace(html.mid(value, address.end - value), -1);
        if (isNew && address.picture) {
            decoded.append(std::move(*address.picture));
            slot->second = decoded.size() - 1;
        }
        found.append({value, address.end, slot->second});
        at = address.end;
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
