// SPDX-License-Identifier: MIT
#include "platform/selection/SelectionReader.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

Q_LOGGING_CATEGORY(lcSelection, "scrivora.selection")

namespace {

// xcb hands out replies and events allocated with malloc, so they are released with free.
struct Freer
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, Freer>;

} // namespace

// Lives on the reader's thread; owns the X connection and a small window that receives the text.
class SelectionWorker : public QObject
{
    Q_OBJECT
public:
    // Creates a 1×1 input-only window on the first screen that listens for property changes, which
    // the incremental transfer needs. Atoms are interned synchronously, and the flush sends the
    // window creation.
    explicit SelectionWorker(xcb_connection_t* connection) : connection_(connection)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        clipboard_ = atom("CLIPBOARD");
        utf8_ = atom("UTF8_STRING");
        incr_ = atom("INCR");
        property_ = atom("SCRIVORA_SELECTION");
        xcb_flush(connection_);
    }
    ~SelectionWorker() override { xcb_disconnect(connection_); }

    // Called on the worker's thread with the request id and either the text or nothing.
    std::function<void(quint64, std::optional<QString>)> done;

    void read(quint64 request)
    {
        std::optional<QString> text;
        // silent_ is reset for each request, so only a timeout within this request skips the
        // Latin-1 attempt. That spares a second wait of the full timeout for an owner that is not
        // answering.
        silent_ = false;
        if (auto bytes = fetch(utf8_))
            text = QString::fromUtf8(*bytes);
        else if (!silent_) // an owner that refused UTF-8 may still offer Latin-1
            if (auto latin = fetch(XCB_ATOM_STRING))
                text = QString::fromLatin1(*latin);
        done(request, text);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        // A failed intern yields NONE, and fetch declines NONE targets.
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Waits for the next event that `wanted` accepts, at most `ms` milliseconds.
    template <typename Wanted> XcbReply<xcb_generic_event_t> waitFor(Wanted wanted, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Queued events are drained first, and those that wanted rejects are freed and lost.
            while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
                XcbReply<xcb_generic_event_t> event(raw);
                if (wanted(event.get()))
                    return event;
            }
            // This is the remaining budget: with ms 2000 and 1500 elapsed, poll waits at most 500
            // ms before the queue is checked again.
            const qint64 left = ms - timer.elapsed();
            if (left <= 0 || xcb_connection_has_error(connection_))
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

    XcbReply<xcb_get_property_reply_t> takeProperty()
    {
        // Passing delete=1 makes each read remove the property, which is how an incremental
        // transfer asks for its next piece. A length of UINT32_MAX/4 in 32-bit units fetches the
        // whole value at once.
        return XcbReply<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 1, window_, property_,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                                   nullptr));
    }

    static QByteArray bytesOf(const xcb_get_property_reply_t* reply)
    {
        // The value length counts items of the reply's format, so format 8 with length 10 gives 10
        // bytes, and format 32 with length 3 gives 12 bytes.
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply) * (reply->format / 8));
    }

    // The clipboard converted to `target`; nothing when the owner refuses it or does not answer.
    std::optional<QByteArray> fetch(xcb_atom_t target)
    {
        if (target == XCB_ATOM_NONE)
            return std::nullopt;
        // Deleting the property first keeps a value left from an earlier request from being read
        // as the answer.
        xcb_delete_property(connection_, window_, property_);
        xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        auto notify =
            waitFor([](xcb_generic_event_t* e) { return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY; },
                    SelectionReader::TimeoutMs);
        if (!notify) {
            qCWarning(lcSelection) << "the clipboard's owner did not answer";
            silent_ = true;
            return std::nullopt;
        }
        // A NONE property means the owner refused this target.
        if (reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE)
            return std::nullopt;
        auto reply = takeProperty();
        if (!reply)
            return std::nullopt;
        // Reading the INCR marker already deleted the property, which asks the owner for the first
        // piece.
        if (reply->type != incr_)
            return bytesOf(reply.get());

        // Large texts come in pieces: each deletion of the property asks for the next one, and an
        // empty piece ends the transfer.
        QByteArray whole;
        for (;;) {
            xcb_flush(connection_);
            auto piece = waitFor(
                [this](xcb_generic_event_t* e) {
                    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                    // Only new values of our property count; deletion notices caused by our own
                    // reads are ignored.
                    return p->atom == property_ && p->state == XCB_PROPERTY_NEW_VALUE;
                },
                SelectionReader::TimeoutMs);
            if (!piece)
                return std::nullopt;
            auto chunk = takeProperty();
            if (!chunk)
                return std::nullopt;
            // A zero-length piece ends the transfer with everything gathered so far.
            if (xcb_get_property_value_length(chunk.get()) == 0)
                return whole;
            whole += bytesOf(chunk.get());
        }
    }

    xcb_connection_t* connection_;
    bool silent_ = false; // the owner did not answer the last request
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
};

std::unique_ptr<SelectionReader> SelectionReader::create(const QByteArray& display)
{
    // An empty display name returns null without trying to connect. A failed connection is closed
    // before null is returned.
    if (display.isEmpty())
        return nullptr;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<SelectionReader>(
        new SelectionReader(std::make_unique<SelectionWorker>(connection)));
}

// The worker runs on thread_ and is deleted with deleteLater once the thread finishes. done hops
// back to the reader's thread through a queued call, so ready is emitted there.
SelectionReader::SelectionReader(std::unique_ptr<SelectionWorker> worker) : worker_(worker.release())
{
    thread_.setObjectName(QStringLiteral("SelectionReader"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    worker_->done = [this](quint64 request, std::optional<QString> text) {
        QMetaObject::invokeMethod(
            this, [this, request, text = std::move(text)] { Q_EMIT ready(request, text); },
            Qt::QueuedConnection);
    };
    thread_.start();
}

SelectionReader::~SelectionReader()
{
    // Waiting until the thread has stopped means no queued read is still running while the reader
    // is destroyed.
    thread_.quit();
    thread_.wait();
}

quint64 SelectionReader::request()
{
    // Each call returns an id one above the previous one. Reads queue on the worker's thread and
    // run one at a time in order, and callers match results to requests by the id that ready
    // carries.
    const quint64 id = ++next_;
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, id] { worker->read(id); }, Qt::QueuedConnection);
    return id;
}

#include "SelectionReader.moc"
