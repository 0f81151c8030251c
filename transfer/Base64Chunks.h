// SPDX-License-Identifier: MIT
// Decodes base64 text that arrives in pieces of any length (the text of a large <data> element
// as the XML reader hands it over), so the encoded text is never held whole. Spaces and line
// breaks between the characters are skipped; anything else outside the alphabet, padding in the
// middle, or a last group cut short makes the data damaged.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <utility>

class Base64Chunks
{
public:
    void feed(QStringView text);
    // Ends the data; false when it was damaged anywhere.
    bool finish();
    bool damaged() const { return !problem_.isEmpty(); }
    // What was wrong, in words for the report.
    QString problem() const { return problem_; }
    QByteArray take() { return std::move(decoded_); }

private:
    void decodePending();

    QByteArray pending_; // characters not yet decoded (fewer than a group, or a chunk's worth)
    QByteArray decoded_;
    bool padded_ = false;
    QString problem_;
};
