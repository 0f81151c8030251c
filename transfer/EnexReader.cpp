// SPDX-License-Identifier: MIT
#include "transfer/EnexReader.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTimeZone>

namespace {

// Turns an ENEX export into Note values one at a time. open checks the file and its root element
// through an EnexScanner, reading through a Utf16Source when the file is UTF-16. Each next call
// parses one scanned note's bytes with its own QXmlStreamReader. readNote, readAttributes and
// readResource walk the note's children, and resource data comes from the files the scanner
// already decoded, found by the "#k" index left in the XML. A note whose XML fails comes back as a
// broken Note with a message; if the file ended inside it, the scanner is dropped so later calls
// return nothing.
bool named(const QXmlStreamReader& xml, QLatin1String name)
{
    return xml.name() == name;
}

bool applicationData(const QXmlStreamReader& xml, QLatin1String key)
{
    return named(xml, QLatin1String("application-data")) &&
           xml.attributes().value(QLatin1String("key")) == key;
}

} // namespace

QDateTime enexTime(const QString& text)
{
    // Only the exact form yyyyMMddTHHmmssZ parses; anything else gives an invalid QDateTime. The
    // parsed fields are then marked UTC without being shifted.
    QDateTime time = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!time.isValid())
        return {};
    time.setTimeZone(QTimeZone::utc());
    return time;
}

QString enexTimeText(const QDateTime& time)
{
    // An invalid time gives an empty text, so a note without a created stamp adds nothing for it
    // to the key.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

EnexReader::EnexReader(const QString& path) : path_(path), file_(path) {}

EnexReader::~EnexReader() = default;

bool EnexReader::open()
{
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取文件：") + file_.errorString();
        return false;
    }
    utf16_ = Utf16Source::forFile(file_);
    // The scanner reads the converting source when there is one, otherwise the file itself.
    // scanner_ is declared after utf16_, so it is destroyed first and never outlives the device it
    // reads.
    scanner_ = std::make_unique<EnexScanner>(utf16_ ? static_cast<QIODevice&>(*utf16_) : file_);
    const QString root = scanner_->readRoot(&error_);
    // An empty root name means readRoot has already written the reason into error_.
    if (root.isEmpty())
        return false;
    if (root != QLatin1String("en-export")) {
        error_ = QStringLiteral("不是 ENEX 文件：根元素是 <%1>，应为 <en-export>").arg(root);
        return false;
    }
    return true;
}

QString EnexReader::where(const ScannedNote& scanned, const QXmlStreamReader& xml)
{
    const qint64 line = scanned.line + xml.lineNumber() - 1;
    const qint64 column =
        xml.lineNumber() == 1 ? scanned.column + xml.columnNumber() : xml.columnNumber() + 1;
    return QStringLiteral("第 %1 行第 %2 列").arg(line).arg(column);
}

std::optional<Note> EnexReader::next()
{
    // scanner_ is reset at the end of the file and after a note cut short by the file's end, so
    // every later call returns nothing at once.
    if (!scanner_)
        return std::nullopt;
    std::optional<ScannedNote> scanned = scanner_->next();
    if (!scanned) {
        // Only an end without </en-export> sets an error; a normal end leaves error_ unchanged.
        if (scanner_->cutShort())
            error_ = QStringLiteral("文件不完整，在第 %1 行第 %2 列处中断")
                         .arg(scanner_->line())
                         .arg(scanner_->column());
        scanner_.reset();
        return std::nullopt;
    }
    // Broken notes are counted too, so the number in every message is the note's place in the
    // file.
    ++notes_;
    QXmlStreamReader xml(scanned->xml);
    // Steps onto the <note> element, so readNote walks its children.
    xml.readNextStartElement(); // <note>
    Note note = readNote(xml, *scanned);
    if (!xml.hasError())
        return note;
    Note broken;
    broken.origin = QFileInfo(path_).fileName() + QStringLiteral("：第 %1 条笔记").arg(notes_);
    // Reading stops only when this note lacks its end and the scanner says the file was cut short.
    // Otherwise just this note is lost and the following notes are still read.
    if (!scanned->complete && scanner_->cutShort()) {
        broken.unreadable =
            QStringLiteral("文件不完整，在第 %1 条笔记处中断（%2），其后的笔记没有导入")
                .arg(notes_)
                .arg(QStringLiteral("第 %1 行第 %2 列").arg(scanner_->line()).arg(scanner_->column()));
        scanner_.reset();
    } else {
        broken.unreadable =
            QStringLiteral("XML 格式错误（%1，第 %2 条笔记处）：%3，这条笔记没有导入，其后的笔记照常导入")
                .arg(where(*scanned, xml))
                .arg(notes_)
                .arg(xml.errorString());
    }
    return broken;
}

Note EnexReader::readNote(QXmlStreamReader& xml, ScannedNote& scanned)
{
    Note note;
    // readNextStartElement returns false at </note> or on an error. Unknown elements are skipped
    // whole, so their children never reach this loop.
    while (xml.readNextStartElement()) {
        if (named(xml, QLatin1String("title")))
            note.title = xml.readElementText().trimmed();
        else if (named(xml, QLatin1String("content")))
            note.content = xml.readElementText();
        else if (named(xml, QLatin1String("created")))
            note.created = enexTime(xml.readElementText());
        else if (named(xml, QLatin1String("updated")))
            note.updated = enexTime(xml.readElementText());
        else if (named(xml, QLatin1String("tag")))
            note.tags << xml.readElementText().trimmed();
        else if (named(xml, QLatin1String("note-attributes")))
            readAttributes(xml, note);
        else if (named(xml, QLatin1String("resource")))
            readResource(xml, scanned, note);
        else
            xml.skipCurrentElement();
    }
    // The end of the note's text without </note>: the file or the note was cut short.
    if (!xml.hasError() && !scanned.complete)
        xml.raiseError(QStringLiteral("笔记没有结束标记 </note>"));
    note.enml = true;
    // The key uses only the title, the created time and the content, separated by newlines after
    // an "enex" prefix. The same note read twice gets the same key whatever its tags or files.
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData("enex\n");
    key.addData(note.title.toUtf8());
    key.addData("\n");
    key.addData(enexTimeText(note.created).toUtf8());
    key.addData("\n");
    key.addData(note.content.toUtf8());
    note.key = QString::fromLatin1(key.result().toHex());
    // An untitled note is named by its number, as in "name.enex：第 3 条笔记".
    note.origin = QFileInfo(path_).fileName() + QStringLiteral("：") +
                  (note.title.isEmpty() ? QStringLiteral("第 %1 条笔记").arg(notes_) : note.title);
    return note;
}

void EnexReader::readAttributes(QXmlStreamReader& xml, Note& note)
{
    while (xml.readNextStartElement()) {
        if (named(xml, QLatin1String("author")))
            note.author = xml.readElementText().trimmed();
        else if (named(xml, QLatin1String("source-url")))
            note.source = xml.readElementText().trimmed();
        else if (applicationData(xml, QLatin1String("scrivora.collection")))
            note.collection = xml.readElementText().trimmed();
        else if (applicationData(xml, QLatin1String("scrivora.category")))
            note.own.category = xml.readElementText().trimmed();
        else if (applicationData(xml, QLatin1String("scrivora.subcategory")))
            note.own.subCategory = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
}

void EnexReader::readResource(QXmlStreamReader& xml, ScannedNote& scanned, Note& note)
{
    NoteFile file;
    // data stays empty when no <data> element appears, which is reported as missing data.
    std::optional<DecodedData> data;
    while (xml.readNextStartElement()) {
        if (named(xml, QLatin1String("data"))) {
            // The scanner took the text out and left "#k" in its place.
            const QString marker = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            bool ok = false;
            const qsizetype k = marker.startsWith(u'#') ? marker.mid(1).toLongLong(&ok) : -1;
            // "#0" takes the first data the scanner decoded for this note. A marker that is not a
            // valid index gives a DecodedData with neither bytes nor a problem.
            data = ok && k >= 0 && k < scanned.files.size() ? std::move(scanned.files[k]) : DecodedData{};
        } else if (named(xml, QLatin1String("mime"))) {
            file.mimeType = xml.readElementText().trimmed();
        } else if (named(xml, QLatin1String("resource-attributes"))) {
            while (xml.readNextStartElement()) {
                if (named(xml, QLatin1String("file-name")))
                    file.fileName = xml.readElementText().trimmed();
                else if (applicationData(xml, QLatin1String("scrivora.picture-only")))
                    file.pictureOnly = xml.readElementText().trimmed() == QLatin1String("1");
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // After an XML error the resource is dropped without a problem entry, because next reports the
    // whole note as broken.
    if (xml.hasError())
        return;
    // An unnamed attachment is numbered by how many files have been kept so far, plus one.
    const QString name =
        file.fileName.isEmpty() ? QStringLiteral("第 %1 个附件").arg(note.files.size() + 1) : file.fileName;
    if (!data) {
        note.problems << QStringLiteral("附件“%1”没有数据").arg(name);
        return;
    }
    // A damaged file is left out and its problem is recorded on the note, so the rest of the note
    // still imports.
    if (!data->problem.isEmpty()) {
        note.problems << QStringLiteral("附件“%1”已损坏：%2").arg(name, data->problem);
        return;
    }
    file.data = std::move(data->bytes);
    note.files.append(std::move(file));
}
