// SPDX-License-Identifier: MIT
// Decodes base64 text that arrives in pieces of any length (the text of a large <data> element
// as it is read from the file), straight from its bytes, so the encoded text is never held whole.
// Spaces and line breaks between the characters are skipped; anything else outside the alphabet,
// padding in the middle, or a last group cut short makes the data damaged.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>

class Base64Chunks
{
public:
    void feed(QByteArrayView text);
    // Ends the data; false when it was damaged anywhere.
    bool finish();
    bool damaged() const { return !problem_.isEmpty(); }
    // What was wrong, in words for the report.
    QString problem() const { return problem_; }
    QByteArray take() { return std::move(decoded_); }
    // How many line breaks the text held (so a reader can keep counting lines).
    qint64 lineBreaks() const { return lineBreaks_; }

private:
    // Takes one character that is not part of a run of four letters; false when it damaged the data.
    bool takeOne(unsigned char c, char*& out);

    quint32 group_ = 0;  // the sextets of the group begun
    int letters_ = 0;    // letters in the group begun
    int pads_ = 0;       // '=' seen in the group begun
    bool ended_ = false; // a padded group ended the data
    qint64 lineBreaks_ = 0;
    QByteArray decoded_;
    QString problem_;
};
