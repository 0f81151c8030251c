// SPDX-License-Identifier: MIT
#include "extract/Ocr.h"

#include "extract/Document.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcOcr, "scrivora.ocr")

namespace extract {

namespace {

// A reading this sure (mean word confidence) is kept without trying other sizes.
constexpr int SureReading = 80;
// Sizes a picture is not scaled beyond.
constexpr int MinPicture = 16;
constexpr qint64 MaxPixels = qint64(12000) * 12000;

struct Engine
{
    std::unique_ptr<tesseract::TessBaseAPI> api;
    bool ready = false;
};

Engine& threadEngine()
{
    thread_local Engine engine;
    if (!engine.api) {
        engine.api = std::make_unique<tesseract::TessBaseAPI>();
        engine.ready = engine.api->Init(nullptr, OcrLanguages, tesseract::OEM_LSTM_ONLY) == 0;
        if (engine.ready) {
            engine.api->SetPageSegMode(tesseract::PSM_AUTO);
            engine.api->SetVariable("debug_file", "/dev/null");
        } else {
            qCWarning(lcOcr) << "Tesseract could not load the models" << OcrLanguages;
        }
    }
    return engine;
}

bool wide(QChar c)
{
    return c.unicode() >= 0x2E80 && !c.isSpace();
}

bool cancelled(void* flag, int)
{
    return static_cast<const std::atomic<bool>*>(flag)->load();
}

} // namespace

bool ocrAvailable()
{
    return threadEngine().ready;
}

QString tidyRecognisedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar(u' ') || c == QChar(u'\n')) {
            qsizetype end = i;
            bool lineBreak = false;
            int breaks = 0;
            while (end < text.size() && (text.at(end) == QChar(u' ') || text.at(end) == QChar(u'\n'))) {
                if (text.at(end) == QChar(u'\n')) {
                    lineBreak = true;
                    ++breaks;
                }
                ++end;
            }
            const bool between =
                !out.isEmpty() && wide(out.back()) && end < text.size() && wide(text.at(end));
            // Spaces between Chinese characters are Tesseract's, and so is one line break inside
            // a sentence; an empty line between paragraphs stays.
            if (!(between && breaks <= 1))
                out += lineBreak ? (breaks > 1 ? QStringLiteral("\n\n") : QStringLiteral("\n"))
                                 : QStringLiteral(" ");
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

namespace {

struct Reading
{
    QString text;
    int confidence = -1; // Tesseract's mean word confidence, 0..100
};

Reading readAt(Engine& engine, const QImage& image, const std::atomic<bool>* cancel)
{
    engine.api->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    engine.api->SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    if (cancel) {
        monitor.cancel = &cancelled;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(cancel);
    }
    Reading reading;
    if (engine.api->Recognize(&monitor) == 0 && !(cancel && cancel->load())) {
        std::unique_ptr<char[]> utf8(engine.api->GetUTF8Text());
        if (utf8)
            reading.text = QString::fromUtf8(utf8.get());
        reading.confidence = engine.api->MeanTextConf();
    }
    engine.api->Clear();
    return reading;
}

} // namespace

QString recognise(const QImage& picture, const std::atomic<bool>* cancel)
{
    Engine& engine = threadEngine();
    if (!engine.ready || picture.isNull())
        return {};
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // Tesseract reads characters of about 20 to 50 pixels best. The picture is read as it is
    // first; when that reading is unsure (text much smaller or larger than that), it is read
    // again at half and at double size, and the surest reading is kept.
    Reading best = readAt(engine, gray, cancel);
    for (const double scale : {0.5, 2.0}) {
        if (best.confidence >= SureReading || (cancel && cancel->load()))
            break;
        const QSize size = gray.size() * scale;
        if (size.height() < MinPicture || size.width() < MinPicture ||
            size.height() * qint64(size.width()) > MaxPixels)
            continue;
        Reading other =
            readAt(engine, gray.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation), cancel);
        if (other.confidence > best.confidence)
            best = std::move(other);
    }
    return plainCharacters(tidyRecognisedText(best.text));
}

} // namespace extract
