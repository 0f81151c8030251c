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

// Pictures smaller than this (in pixels of height) are scaled up: Tesseract reads text of about
// 30 pixels best, and a screenshot's text is often half of that.
constexpr int SmallPicture = 1200;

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

QString recognise(const QImage& picture, const std::atomic<bool>* cancel)
{
    Engine& engine = threadEngine();
    if (!engine.ready || picture.isNull())
        return {};
    QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    if (image.height() < SmallPicture && image.width() < 4 * SmallPicture)
        image = image.scaled(image.width() * 2, image.height() * 2, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    engine.api->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    engine.api->SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    if (cancel) {
        monitor.cancel = &cancelled;
        monitor.cancel_this = const_cast<std::atomic<bool>*>(cancel);
    }
    QString text;
    if (engine.api->Recognize(&monitor) == 0) {
        std::unique_ptr<char[]> utf8(engine.api->GetUTF8Text());
        if (utf8)
            text = QString::fromUtf8(utf8.get());
    }
    engine.api->Clear();
    return plainCharacters(tidyRecognisedText(text));
}

} // namespace extract
