// SPDX-License-Identifier: MIT
#include "transfer/EnexReader.h"

#include "transfer/Base64Chunks.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTimeZone>

namespace {

bool named(const QXmlStreamReader& xml, QLatin1String name)
{
    return xml.name() == name;
}

} // namespace

QDateTime enexTime(const QString& text)
{
    QDateTime time = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!time.isValid())
        return {};
    time.setTimeZone(QTimeZone::utc());
    return time;
}

QString enexTimeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

EnexReader::EnexReader(const QString& path) : path_(path), file_(path) {}

bool EnexReader::open()
{
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法读取文件：") + file_.errorString();
        return false;
    }
    xml_.setDevice(&file_);
    while (!xml_.atEnd()) {
        if (xml_.readNext() == QXmlStreamReader::StartElement) {
            if (named(xml_, QLatin1String("en-export")))
                return true;
            error_ = QStringLiteral("不是 ENEX 文件：根元素是 <%1>，应为 <en-export>").arg(xml_.name());
            return false;
        }
    }
    error_ = xml_.hasError() ? QStringLiteral("XML 格式错误（%1）：%2").arg(where(), xml_.errorString())
                             : QStringLiteral("不是 ENEX 文件：没有 <en-export> 元素");
    return false;
}

QString EnexReader::where() const
{
    return QStringLiteral("第 %1 行第 %2 列").arg(xml_.lineNumber()).arg(xml_.columnNumber());
}

std::optional<Note> EnexReader::next()
{
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        if (token == QXmlStreamReader::StartElement && named(xml_, QLatin1String("note"))) {
            Note note = readNote();
            if (xml_.hasError())
                break;
            ++notes_;
            return note;
        }
    }
    if (xml_.hasError() && xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        error_ = QStringLiteral("XML 格式错误（%1，第 %2 条笔记处）：%3，其后的笔记没有导入")
                     .arg(where())
                     .arg(notes_ + 1)
                     .arg(xml_.errorString());
    else if (xml_.hasError())
        error_ = QStringLiteral("文件不完整，在第 %1 条笔记处中断（%2），其后的笔记没有导入")
                     .arg(notes_ + 1)
                     .arg(where());
    return std::nullopt;
}

Note EnexReader::readNote()
{
    Note note;
    while (xml_.readNextStartElement()) {
        if (named(xml_, QLatin1String("title")))
            note.title = xml_.readElementText().trimmed();
        else if (named(xml_, QLatin1String("content")))
            note.content = xml_.readElementText();
        else if (named(xml_, QLatin1String("created")))
            note.created = enexTime(xml_.readElementText());
        else if (named(xml_, QLatin1String("updated")))
            note.updated = enexTime(xml_.readElementText());
        else if (named(xml_, QLatin1String("tag")))
            note.tags << xml_.readElementText().trimmed();
        else if (named(xml_, QLatin1String("note-attributes")))
            readAttributes(note);
        else if (named(xml_, QLatin1String("resource")))
            readResource(note);
        else
            xml_.skipCurrentElement();
    }
    note.enml = true;
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData("enex\n");
    key.addData(note.title.toUtf8());
    key.addData("\n");
    key.addData(enexTimeText(note.created).toUtf8());
    key.addData("\n");
    key.addData(note.content.toUtf8());
    note.key = QString::fromLatin1(key.result().toHex());
    note.origin = QFileInfo(path_).fileName() + QStringLiteral("：") +
                  (note.title.isEmpty() ? QStringLiteral("第 %1 条笔记").arg(notes_ + 1) : note.title);
    return note;
}

void EnexReader::readAttributes(Note& note)
{
    while (xml_.readNextStartElement()) {
        if (named(xml_, QLatin1String("author")))
            note.author = xml_.readElementText().trimmed();
        else if (named(xml_, QLatin1String("source-url")))
            note.source = xml_.readElementText().trimmed();
        else if (named(xml_, QLatin1String("application-data")) &&
                 xml_.attributes().value(QLatin1String("key")) == QLatin1String("scrivora.collection"))
            note.collection = xml_.readElementText().trimmed();
        else if (named(xml_, QLatin1String("application-data")) &&
                 xml_.attributes().value(QLatin1String("key")) == QLatin1String("scrivora.category"))
            note.own.category = xml_.readElementText().trimmed();
        else if (named(xml_, QLatin1String("application-data")) &&
                 xml_.attributes().value(QLatin1String("key")) == QLatin1String("scrivora.subcategory"))
            note.own.subCategory = xml_.readElementText().trimmed();
        else
            xml_.skipCurrentElement();
    }
}

void EnexReader::readResource(Note& note)
{
    NoteFile file;
    Base64Chunks data;
    bool sawData = false;
    while (xml_.readNextStartElement()) {
        if (named(xml_, QLatin1String("data"))) {
            sawData = true;
            // The text arrives in pieces; each is decoded and let go.
            while (!xml_.atEnd()) {
                const auto token = xml_.readNext();
                if (token == QXmlStreamReader::Characters)
                    data.feed(xml_.text());
                else if (token == QXmlStreamReader::EndElement)
                    break;
                else if (token == QXmlStreamReader::StartElement)
                    xml_.skipCurrentElement();
            }
        } else if (named(xml_, QLatin1String("mime"))) {
            file.mimeType = xml_.readElementText().trimmed();
        } else if (named(xml_, QLatin1String("resource-attributes"))) {
            while (xml_.readNextStartElement()) {
                if (named(xml_, QLatin1String("file-name")))
                    file.fileName = xml_.readElementText().trimmed();
                else if (named(xml_, QLatin1String("application-data")) &&
                         xml_.attributes().value(QLatin1String("key")) ==
                             QLatin1String("scrivora.picture-only"))
                    file.pictureOnly = xml_.readElementText().trimmed() == QLatin1String("1");
                else
                    xml_.skipCurrentElement();
            }
        } else {
            xml_.skipCurrentElement();
        }
    }
    if (xml_.hasError())
        return;
    const QString name =
        file.fileName.isEmpty() ? QStringLiteral("第 %1 个附件").arg(note.files.size() + 1) : file.fileName;
    if (!sawData) {
        note.problems << QStringLiteral("附件“%1”没有数据").arg(name);
        return;
    }
    if (!data.finish()) {
        note.problems << QStringLiteral("附件“%1”已损坏：%2").arg(name, data.problem());
        return;
    }
    file.data = data.take();
    note.files.append(std::move(file));
}
