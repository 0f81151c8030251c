// SPDX-License-Identifier: MIT
// Reads the text of the X11 clipboard on a thread and X connection of its own.
//
// On X11 a reader asks the clipboard's owner for the text and waits for the answer; an owner that
// is stopped or busy never answers, and a reader on the window's own thread would freeze the
// window until its time-out. This reader waits elsewhere and reports when it is done.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

class SelectionWorker;

class SelectionReader : public QObject
{
    Q_OBJECT
public:
    // How long one answer of the owner may take before the read gives up.
    static constexpr int TimeoutMs = 5000;

    // Null when there is no X display to connect to (another window system, or none).
    static std::unique_ptr<SelectionReader> create(const QByteArray& display = qgetenv("DISPLAY"));
    ~SelectionReader() override;

    // Starts a read of the clipboard's text; returns at once. `ready` follows with the same number.
    // A read asked for while another runs starts when that one is done.
    quint64 request();

Q_SIGNALS:
    // The text, or nothing when the clipboard holds no text or its owner did not answer in time.
    void ready(quint64 request, std::optional<QString> text);

private:
    SelectionReader(std::unique_ptr<SelectionWorker> worker);

    QThread thread_;
    SelectionWorker* worker_;
    quint64 next_ = 0;
};
