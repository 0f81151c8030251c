// SPDX-License-Identifier: MIT
// Reads the text of attached files in the background: after an attachment is stored, and at start
// for every attachment whose text was never read (files from before this feature, reading cut
// short by the end of the program). The reading (PDF, office documents, OCR of pictures) runs on
// a worker thread at the lowest priority; the data file is reached only from this object's
// thread, one short transaction per page, so a search or a save never waits long for it and a
// page read is a page kept. Pages read faster than they are stored wait in a queue and are stored
// a few milliseconds' worth per turn of the event loop, so the window never waits for a run of them.
#pragma once

#include "store/AttachmentText.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

class QThread;

namespace attachtext {
class Reader;
}

class AttachmentTextBuild : public QObject
{
    Q_OBJECT
public:
    explicit AttachmentTextBuild(QObject* parent = nullptr);
    ~AttachmentTextBuild() override;

    // Looks for attachments without text (and removes text whose attachment is gone), and reads
    // them one after the other. Called again while reading, it looks again when the queue is done.
    void start();
    // Ends the reading after the page under way; what was stored stays and is gone on from later.
    void stop();
    bool running() const { return busy_; }
    // Waits (running the events) until the reading is done or `ms` passed; true when done.
    bool waitDone(int ms);
    // For tests: called on this object's thread after each stored page.
    void setAfterPage(std::function<void(qint64 adjunctId, int page)> hook) { afterPage_ = std::move(hook); }

Q_SIGNALS:
    // Attachments whose text is read (or found to have none), of all stored.
    void progress(qint64 finished, qint64 total);
    void finished();

private:
    void next();
    void onPage(qint64 adjunctId, int page, const QString& text);
    void onDone(qint64 adjunctId, int state);
    void storeSoon();
    void storeSome();
    void finishCurrent(int state);
    void fail(const char* what, const std::exception& e);

    QThread* thread_ = nullptr;
    attachtext::Reader* reader_ = nullptr;
    std::atomic<bool> cancel_{false};
    QList<attachtext::Pending> queue_;
    attachtext::Pending current_;
    struct ReadPage
    {
        qint64 adjunctId;
        int page;
        QString text;
    };
    QList<ReadPage> pages_; // read, not stored yet
    bool storeQueued_ = false;
    int doneState_ = -1; // the end of the current attachment, told before its pages were all stored
    bool busy_ = false;
    bool lookAgain_ = false;
    qint64 finishedCount_ = 0;
    qint64 total_ = 0;
    QTimer soon_; // gathers the stores of several attachments into one look
    std::function<void(qint64, int)> afterPage_;
};
