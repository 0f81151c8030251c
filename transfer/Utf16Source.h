// SPDX-License-Identifier: MIT
// An ENEX file written in UTF-16 (with a byte order mark, or without one but beginning with "<"
// in either byte order) read as UTF-8, a piece at a time as the reader asks for it: the bytes
// the note scanner works on are then the same whatever the file's encoding, and the file is
// never held whole.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <optional>

class Utf16Source : public QIODevice
{
public:
    // A source when `file` (open, at its start) is UTF-16; nothing when it is read as it is.
    static std::unique_ptr<Utf16Source> forFile(QIODevice& file);

    Utf16Source(QIODevice& file, QStringConverter::Encoding encoding);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& file_;
    QStringDecoder decoder_;
    QString carried_;    // a high surrogate that ended the last piece
    QByteArray pending_; // UTF-8 not yet handed out
    qsizetype used_ = 0;
};
