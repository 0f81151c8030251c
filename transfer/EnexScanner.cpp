// SPDX-License-Identifier: MIT
#include "transfer/EnexScanner.h"

#include "transfer/Base64Chunks.h"

#include <cstring>

namespace {

// The file is read in pieces of this size.
constexpr qsizetype Piece = 1 << 20;

// Cuts an ENEX byte stream into the raw XML of each <note> without parsing it. The device is read
// in 1 MiB pieces into buffer_, with pos_ as the read point. need refills the buffer, first
// dropping the bytes already used and moving lineStart_ back by the same amount. take consumes
// bytes and counts lines as it goes. readRoot must run first: it skips the BOM, declarations,
// comments and a document type, and returns the root tag's name. next then finds each <note>,
// copies its bytes through to </note>, and hands every <data> text to Base64Chunks, leaving "#k"
// in the copy.
bool endsName(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

} // namespace

bool EnexScanner::need(qsizetype n)
{
    // Loops because one read may bring fewer bytes than asked. At the end of the device it returns
    // false, and the bytes left stay in the buffer.
    while (buffer_.size() - pos_ < n) {
        if (atEnd_)
            return false;
        // Dropping the used bytes keeps the buffer to the unread part plus one piece. lineStart_
        // goes negative when the line began in the dropped bytes, and dropped_ adds up all the
        // bytes removed.
        if (pos_ > 0) {
            buffer_.remove(0, pos_);
            lineStart_ -= pos_;
            dropped_ += pos_;
            pos_ = 0;
        }
        const qsizetype had = buffer_.size();
        buffer_.resize(had + Piece);
        const qint64 got = device_.read(buffer_.data() + had, Piece);
        // A failed read (-1) is treated as zero bytes and ends the input.
        buffer_.resize(had + std::max<qint64>(got, 0));
        if (got <= 0)
            atEnd_ = true;
    }
    return true;
}

bool EnexScanner::startsWith(QByteArrayView text)
{
    return need(text.size()) && QByteArrayView(buffer_).sliced(pos_, text.size()) == text;
}

bool EnexScanner::tagFollows(QByteArrayView name)
{
    // A name matches only when a space, '>' or '/' follows it, so "<note" does not match
    // "<note-attributes".
    return startsWith(name) && need(name.size() + 1) && endsName(buffer_.at(pos_ + name.size()));
}

void EnexScanner::take(qsizetype count, QByteArray* out)
{
    const char* from = buffer_.constData() + pos_;
    // Each newline taken increments line_ and moves lineStart_ just past it: taking "a\nbc" from
    // offset 0 sets lineStart_ to 2.
    for (const char* p = from; (p = static_cast<const char*>(std::memchr(p, '\n', from + count - p)));) {
        ++line_;
        lineStart_ = ++p - buffer_.constData();
    }
    if (out)
        out->append(from, count);
    pos_ += count;
}

bool EnexScanner::takeThrough(QByteArrayView end, QByteArray* out)
{
    for (;;) {
        const qsizetype found = QByteArrayView(buffer_).indexOf(end, pos_);
        if (found >= 0) {
            take(found + end.size() - pos_, out);
            return true;
        }
        // Keep what could be the start of `end` for the next piece.
        take(std::max<qsizetype>(0, buffer_.size() - pos_ - (end.size() - 1)), out);
        // Asks for one byte more than is left, so this fails only when the device is done. Then
        // the rest is taken and the search fails.
        if (!need(buffer_.size() - pos_ + 1)) {
            take(buffer_.size() - pos_, out);
            return false;
        }
    }
}

void EnexScanner::takeText(QByteArray* out)
{
    for (;;) {
        const char* from = buffer_.constData() + pos_;
        // Stops before '<' so the caller can look at the tag; at the end of input everything left
        // is taken.
        const auto* lt = static_cast<const char*>(std::memchr(from, '<', buffer_.size() - pos_));
        if (lt) {
            take(lt - from, out);
            return;
        }
        take(buffer_.size() - pos_, out);
        if (!need(1))
            return;
    }
}

// The base64 text is fed from the buffer in place and never copied into note.xml, so a large file
// is never held as text.
void EnexScanner::takeData(ScannedNote& note)
{
    Base64Chunks decoder;
    for (;;) {
        const char* from = buffer_.constData() + pos_;
        const qsizetype left = buffer_.size() - pos_;
        const auto* lt = static_cast<const char*>(std::memchr(from, '<', left));
        const qsizetype length = lt ? lt - from : left;
        decoder.feed(QByteArrayView(from, length));
        // The last newline fixes lineStart_ for columns after the data. line_ is updated only
        // once, after the loop, from the decoder's count.
        if (const auto* nl = static_cast<const char*>(memrchr(from, '\n', length)))
            lineStart_ = nl + 1 - buffer_.constData();
        pos_ += length;
        if (lt || !need(1))
            break;
    }
    line_ += decoder.lineBreaks();
    DecodedData data;
    if (decoder.finish())
        data.bytes = decoder.take();
    else
        data.problem = decoder.problem();
    // "#k" is followed by as many newlines as the data held, so the parser's line numbers for the
    // rest of the note still match the file.
    note.xml += '#' + QByteArray::number(note.files.size()) + QByteArray(decoder.lineBreaks(), '\n');
    note.files.append(std::move(data));
}

QString EnexScanner::readRoot(QString* error)
{
    if (startsWith("\xEF\xBB\xBF"))
        take(3, nullptr);
    for (;;) {
        while (need(1) && QByteArrayView(" \t\r\n").contains(buffer_.at(pos_)))
            take(1, nullptr);
        if (!need(1)) {
            *error = QStringLiteral("不是 ENEX 文件：没有 <en-export> 元素");
            return {};
        }
        if (buffer_.at(pos_) != '<') {
            *error = QStringLiteral("XML 格式错误（第 %1 行第 %2 列）：文件不是 XML 文本")
                         .arg(line())
                         .arg(column());
            return {};
        }
        if (startsWith("<?"))
            takeThrough("?>", nullptr);
        else if (startsWith("<!--"))
            takeThrough("-->", nullptr);
        else if (startsWith("<!")) {
            // A document type, perhaps with declarations of its own in brackets.
            QByteArray declaration;
            takeThrough(">", &declaration);
            // A '[' with no ']' in what was taken means declarations in brackets are still open;
            // they run to "]>".
            if (declaration.contains('[') && !declaration.contains(']'))
                takeThrough("]>", nullptr);
        } else {
            QByteArray tag;
            takeThrough(">", &tag);
            qsizetype end = 1;
            while (end < tag.size() && !endsName(tag.at(end)))
                ++end;
            // A self-closing root holds no notes, so next returns nothing at once.
            rootClosed_ = emptyRoot_ = tag.endsWith("/>");
            return QString::fromUtf8(tag.mid(1, end - 1));
        }
    }
}

std::optional<ScannedNote> EnexScanner::next()
{
    if (emptyRoot_)
        return std::nullopt;
    for (;;) {
        // Text between notes is skipped, and comments and CDATA are skipped whole, so a "<note"
        // inside them is not taken for a note.
        takeText(nullptr);
        if (!need(1))
            return std::nullopt;
        if (startsWith("<!--"))
            takeThrough("-->", nullptr);
        else if (startsWith("<![CDATA["))
            takeThrough("]]>", nullptr);
        else if (tagFollows("</en-export")) {
            rootClosed_ = true;
            return std::nullopt;
        } else if (tagFollows("<note"))
            break;
        else
            take(1, nullptr);
    }
    ScannedNote note;
    note.line = line();
    note.column = column();
    // If the input ends inside the start tag, the note is returned incomplete.
    if (!takeThrough(">", &note.xml))
        return note;
    if (note.xml.endsWith("/>")) {
        note.complete = true;
        return note;
    }
    for (;;) {
        takeText(&note.xml);
        if (!need(1))
            return note;
        if (startsWith("<!--")) {
            if (!takeThrough("-->", &note.xml))
                return note;
        } else if (startsWith("<![CDATA[")) {
            if (!takeThrough("]]>", &note.xml))
                return note;
        } else if (tagFollows("</note")) {
            // The note counts as complete only when the closing '>' is found.
            note.complete = takeThrough(">", &note.xml);
            return note;
        } else if (tagFollows("<note")) {
            return note; // the next note begins before this one ended
        } else if (tagFollows("<data")) {
            if (!takeThrough(">", &note.xml))
                return note;
            // An empty <data/> has no text to decode and adds no file.
            if (!note.xml.endsWith("/>"))
                takeData(note);
        } else {
            take(1, &note.xml);
        }
    }
}
