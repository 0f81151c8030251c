// SPDX-License-Identifier: MIT
#include "articles/AttachmentTextBuild.h"

#include "extract/Document.h"
#include "store/AttachmentStore.h"
#include "store/Logging.h"
#include "store/StoreEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAttachmentText, "scrivora.attachmenttext")

namespace attachtext {

// Lives on the worker thread: turns a file's bytes into page texts.
class Reader : public QObject
{
    Q_OBJECT
public:
    explicit Reader(const std::atomic<bool>& cancel) : cancel_(cancel) {}

    void read(qint64 adjunctId, const QByteArray& bytes, const QString& fileName, int fromPage)
    {
        lowerPriority();
        std::unique_ptr<extract::Document> document = extract::openDocument(bytes, fileName);
        if (!document) {
            Q_EMIT done(adjunctId, int(State::Unreadable));
            return;
        }
        for (int page = fromPage; page < document->pageCount(); ++page) {
            if (cancel_.load())
                return;
            const QString text = document->pageText(page, &cancel_);
            if (cancel_.load())
                return; // a page cut short is read again next time
            Q_EMIT pageRead(adjunctId, page, text);
        }
        Q_EMIT done(adjunctId, int(State::Done));
    }

Q_SIGNALS:
    void pageRead(qint64 adjunctId, int page, const QString& text);
    void done(qint64 adjunctId, int state);

private:
    // The thread yields to everything else on the machine: its nice value is the highest.
    void lowerPriority()
    {
        if (lowered_)
            return;
        lowered_ = true;
        setpriority(PRIO_PROCESS, id_t(gettid()), 19);
    }

    const std::atomic<bool>& cancel_;
    bool lowered_ = false;
};

} // namespace attachtext

namespace {
// The wait after an attachment is stored before looking for new work.
constexpr int SoonMs = 500;
// The pages stored in one turn of the event loop take about this long at most (one page at least).
constexpr int StoreSliceMs = 8;
} // namespace

AttachmentTextBuild::AttachmentTextBuild(QObject* parent) : QObject(parent)
{
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("attachment text"));
    reader_ = new attachtext::Reader(cancel_);
    reader_->moveToThread(thread_);
    connect(thread_, &QThread::finished, reader_, &QObject::deleteLater);
    connect(reader_, &attachtext::Reader::pageRead, this, &AttachmentTextBuild::onPage, Qt::QueuedConnection);
    connect(reader_, &attachtext::Reader::done, this, &AttachmentTextBuild::onDone, Qt::QueuedConnection);
    thread_->start(QThread::IdlePriority);

    soon_.setSingleShot(true);
    connect(&soon_, &QTimer::timeout, this, &AttachmentTextBuild::start);
    connect(&StoreEvents::instance(), &StoreEvents::attachmentStored, this, [this] { soon_.start(SoonMs); });
}

AttachmentTextBuild::~AttachmentTextBuild()
{
    cancel_.store(true);
    thread_->quit();
    thread_->wait();
}

void AttachmentTextBuild::fail(const char* what, const std::exception& e)
{
    // The attachments stay pending: the next start reads them.
    qCWarning(lcAttachmentText) << what << e.what();
    busy_ = false;
    queue_.clear();
    pages_.clear();
    doneState_ = -1;
}

void AttachmentTextBuild::start()
{
    if (busy_) {
        lookAgain_ = true;
        return;
    }
    cancel_.store(false);
    lookAgain_ = false;
    try {
        attachtext::movePagesOut();
        attachtext::forgetOrphans();
        queue_ = attachtext::pending();
        const attachtext::Counts c = attachtext::counts();
        finishedCount_ = c.finished;
        total_ = c.total;
    } catch (const std::exception& e) {
        fail("the attachments to read can not be listed:", e);
        return;
    }
    if (queue_.isEmpty())
        return;
    qCInfo(lcAttachmentText) << "reading the text of" << queue_.size() << "attachments";
    busy_ = true;
    Q_EMIT progress(finishedCount_, total_);
    next();
}

void AttachmentTextBuild::stop()
{
    cancel_.store(true);
    soon_.stop();
    queue_.clear();
    pages_.clear();
    doneState_ = -1;
    busy_ = false;
}

void AttachmentTextBuild::next()
{
    while (!queue_.isEmpty() && !cancel_.load()) {
        current_ = queue_.takeFirst();
        try {
            if (!extract::readable(current_.fileName)) {
                attachtext::finish(current_, attachtext::State::Unreadable);
                ++finishedCount_;
                continue;
            }
            std::optional<QByteArray> bytes =
                AttachmentStore::rowData(current_.articleId, current_.adjunctId);
            if (!bytes)
                continue; // removed meanwhile
            const attachtext::Pending job = current_;
            QMetaObject::invokeMethod(reader_, [reader = reader_, job, data = std::move(*bytes)] {
                reader->read(job.adjunctId, data, job.fileName, job.nextPage);
            });
            return;
        } catch (const std::exception& e) {
            fail("an attachment can not be read:", e);
            return;
        }
    }
    busy_ = false;
    if (cancel_.load())
        return;
    Q_EMIT progress(finishedCount_, total_);
    if (lookAgain_) {
        start();
        return;
    }
    qCInfo(lcAttachmentText) << "the text of every attachment is read";
    Q_EMIT finished();
}

void AttachmentTextBuild::onPage(qint64 adjunctId, int page, const QString& text)
{
    if (adjunctId != current_.adjunctId)
        return;
    pages_.append(ReadPage{adjunctId, page, text});
    storeSoon();
}

void AttachmentTextBuild::onDone(qint64 adjunctId, int state)
{
    if (adjunctId != current_.adjunctId || !busy_)
        return;
    if (!pages_.isEmpty()) {
        doneState_ = state; // the attachment ends once its last page is stored
        return;
    }
    finishCurrent(state);
}

// Posted rather than run at once: the pages that arrived in one turn of the loop are stored over
// the next turns, with the window's own events between them.
void AttachmentTextBuild::storeSoon()
{
    if (storeQueued_)
        return;
    storeQueued_ = true;
    QMetaObject::invokeMethod(this, &AttachmentTextBuild::storeSome, Qt::QueuedConnection);
}

void AttachmentTextBuild::storeSome()
{
    storeQueued_ = false;
    QElapsedTimer slice;
    slice.start();
    while (!pages_.isEmpty() && (slice.elapsed() < StoreSliceMs)) {
        const ReadPage p = pages_.takeFirst();
        if (p.adjunctId != current_.adjunctId)
            continue;
        try {
            attachtext::storePage(current_, p.page, p.text);
        } catch (const std::exception& e) {
            qCWarning(lcAttachmentText) << "a page could not be stored:" << e.what();
        }
        if (afterPage_)
            afterPage_(p.adjunctId, p.page);
    }
    if (!pages_.isEmpty()) {
        storeSoon();
        return;
    }
    if (doneState_ >= 0 && busy_) {
        const int state = doneState_;
        doneState_ = -1;
        finishCurrent(state);
    }
}

void AttachmentTextBuild::finishCurrent(int state)
{
    try {
        attachtext::finish(current_, attachtext::State(state));
    } catch (const std::exception& e) {
        fail("the end of an attachment's text could not be stored:", e);
        return;
    }
    ++finishedCount_;
    Q_EMIT progress(finishedCount_, total_);
    next();
}

bool AttachmentTextBuild::waitDone(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait now and then, so the time limit is seen while nothing else happens.
    QTimer tick;
    tick.start(50);
    while ((busy_ || soon_.isActive()) && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !busy_ && !soon_.isActive();
}

#include "AttachmentTextBuild.moc"
