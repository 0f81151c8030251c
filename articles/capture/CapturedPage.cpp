// SPDX-License-Identifier: MIT
#include "articles/capture/CapturedPage.h"

#include "articles/Attachments.h"
#include "articles/FrmContent.h"
#include "articles/capture/CaptureLog.h"
#include "lib/ScrivletLib.h"
#include "store/AttachmentStore.h"
#include "store/DataError.h"
#include "store/DataErrorBox.h"
#include "store/Global.h"
#include "store/PictureStore.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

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

// One leading element: <meta name="scrivora-…" [data-file="…"] content="…">.
const QRegularExpression& leadingElement()
{
    static const QRegularExpression pattern(QString::fromUtf8(
        R"re(\G\s*<meta name="scrivora-([a-z]+)"(?: data-file="([^"]*)")? content="([^"]*)">)re"));
    return pattern;
}

} // namespace

CapturedPage ReadCapturedPage(const QString& payload)
{
    CapturedPage page;
    qsizetype at = 0;
    for (;;) {
        const QRegularExpressionMatch m = leadingElement().match(payload, at);
        if (!m.hasMatch())
            break;
        const QString kind = m.captured(1);
        const QStringView value = m.capturedView(3);
        if (kind == QLatin1String("title")) {
            page.title = unescaped(value);
        } else if (kind == QLatin1String("source")) {
            page.source = unescaped(value);
        } else if (kind == QLatin1String("attachment")) {
            auto decoded =
                QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            // A file's name may name no folder: it becomes an attachment's name and a file name.
            const QString name = QFileInfo(unescaped(m.capturedView(2))).fileName();
            if (decoded && !name.isEmpty())
                page.files.append({name, decoded.decoded});
            else
                qCWarning(lcCapture) << "left out an attachment of the hand-over that could not be read";
        }
        // Kinds of a later extension are passed over.
        at = m.capturedEnd();
    }
    // Without a leading run the payload is the text exactly as it came.
    page.html = at == 0 ? payload : payload.mid(at).trimmed();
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

KeptPictures KeepPictures(const QString& html)
{
    static const QString start = QStringLiteral("src=\"data:image/");
    static const QRegularExpression mimeType(QStringLiteral("^image/[A-Za-z0-9.+-]{1,80}$"));
    KeptPictures result;
    result.html.reserve(html.size());
    QHash<QString, QString> stored; // the inline text of a picture → its reference
    bool storeWorks = true;
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf(start); at >= 0; at = html.indexOf(start, at)) {
        const qsizetype value = at + 5; // after src="
        const qsizetype end = html.indexOf(u'"', value);
        if (end < 0)
            break;
        const QStringView address = QStringView(html).mid(value, end - value);
        QString reference = stored.value(address.toString());
        const qsizetype comma = address.indexOf(QLatin1String(";base64,"));
        if (reference.isEmpty() && storeWorks && comma > 0) {
            const QString mime = address.mid(5, comma - 5).toString();
            const auto bytes = QByteArray::fromBase64Encoding(address.mid(comma + 8).toLatin1(),
                                                              QByteArray::AbortOnBase64DecodingErrors);
            if (mimeType.match(mime).hasMatch() && bytes && !bytes.decoded.isEmpty()) {
                DataFailure failure;
                storeWorks = TryDataCommand(
                    [&] { reference = pictures::referenceTo(PictureStore::put(bytes.decoded, mime)); },
                    &failure);
                if (!storeWorks)
                    qCWarning(lcCapture).noquote() << "pictures stay inline:" << failure.reason;
                else
                    stored.insert(address.toString(), reference);
            }
        }
        if (reference.isEmpty()) {
            ++result.failed;
        } else {
            result.html += QStringView(html).mid(copied, value - copied);
            result.html += reference;
            copied = end;
            ++result.kept;
        }
        at = end;
    }
    result.html += QStringView(html).mid(copied);
    return result;
}

namespace {

void attachFiles(FrmContent& form, const QList<CapturedFile>& files)
{
    const QString id = form.captionId();
    for (const CapturedFile& file : files) {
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
