// SPDX-License-Identifier: MIT
// Text that becomes a new article: the browser hand-over picked up by the timer GetAd, the
// clipboard watch TimerCut, the paste command, and drops. Every path opens the empty form and puts
// the text into its content box, and only while a category or sub-category is selected.
//
// A hand-over is taken off the clipboard as soon as it is seen, whatever is selected, and kept here
// until a category is: on the clipboard it would be lost to the next copy or to the end of the
// process that put it there.
#pragma once

#include "articles/capture/ClipboardWatch.h"

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>

class QMimeData;
class QWidget;

// What became of a hand-over when it was taken off the clipboard.
enum class HandOverFate {
    Opens,            // the new article's form shows it now
    WaitsForCategory, // kept until a category or sub-category is selected
    WaitsForForm,     // kept until the article being edited is saved or given up
};

// What the capture needs from the window around it.
struct CaptureHooks
{
    std::function<bool()> canAdd;                   // the toolbar button "AddCode" is enabled
    std::function<void()> addCode;                  // opens the empty form
    std::function<void(const QString&)> setContent; // fills the form's content box
    // Fills the form with a browser hand-over (title, source, pictures, files); without it the
    // payload goes into the content box whole.
    std::function<void(const QString& payload)> fillHandOver;
    std::function<void()> bringBack; // shows a minimised or hidden main window
    // Tells the sender of a hand-over (named by its payload) what became of it.
    std::function<void(const QString& payload, HandOverFate fate)> receipt;
    std::function<qint64()> fileSizeLimit;    // "FileSize", in bytes
    std::function<bool()> formHasUnsavedText; // the shown article holds changes not stored
    std::function<bool()> mayLeaveForm;       // the shown article may be replaced (asks when unsaved)
    QString caption;                          // title of refusal messages
};

class CaptureController : public QObject
{
    Q_OBJECT
public:
    CaptureController(CaptureHooks hooks, QClipboard* board, QObject* parent = nullptr);

    QTimer GetAd;    // 100 ms, always running: the browser hand-over
    QTimer TimerCut; // 100 ms while the clipboard watch is on

    void GetAd_Timer();
    void TimerCut_Timer();
    // The clipboard text as a new article; the clipboard keeps it.
    void AffixCip();
    // The empty form in a window brought back to view.
    void NewC();

    bool watching() const { return TimerCut.isActive(); }
    // On, the watch takes only what is copied from now on, never what the clipboard held before.
    void setWatching(bool on);

    // Hand-overs taken and not yet in a form, and the sentence that tells the user about them
    // (empty while there are none).
    qsizetype pendingCount() const { return pending_.size(); }
    // Their payloads, oldest first, to be kept when the program must end without asking; and
    // those kept payloads queued again at the next start, behind any taken since.
    QStringList pendingPayloads() const;
    void queueKept(const QStringList& payloads);
    QString waitingNotice() const;

    // True when the clipboard holds non-empty text (the paste command is offered then).
    bool clipboardHasText();

    // Lets drops of text and files on `box` (a text box or its viewport) open new articles.
    // `beforeAdd` runs before each new form (the floating window uses it to show the window).
    void acceptDrops(QWidget* box, std::function<void()> beforeAdd = {});
    // The drop itself; true when a new form was filled.
    bool Drop(const QMimeData* data, const std::function<void()>& beforeAdd = {});

    ClipboardWatch& clipboard() { return watch_; }

Q_SIGNALS:
    // The sentence of waitingNotice() changed.
    void waitingNoticeChanged(const QString& notice);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    enum class Replace { Yes, No, Asking };
    // Asks before a capture replaces an article that holds unsaved changes.
    Replace mayReplaceForm();
    // The same for the timers: a refusal holds until the clipboard changes, so no tick asks again.
    bool tickMayReplaceForm();
    void takeClipboardText();
    // Moves a hand-over from the clipboard to the queue; the next one opens when it may.
    void takeHandOver();
    void openPending();
    void updateNotice();
    bool asking_ = false;

    struct Pending
    {
        QString text;
        bool asked = false; // the user was asked to replace the form; it waits for the form now
    };
    QList<Pending> pending_;
    QString notice_;
    quint64 cutFrom_ = 0; // the clipboard change the watch was switched on at

    CaptureHooks hooks_;
    ClipboardWatch watch_;
    QHash<QObject*, std::function<void()>> dropTargets_;
};
