// SPDX-License-Identifier: MIT
// Text that becomes a new article: the browser hand-over picked up by the timer GetAd, the
// clipboard watch TimerCut, the paste command, and drops. Every path opens the empty form and puts
// the text into its content box, and only while a category or sub-category is selected.
#pragma once

#include "articles/capture/ClipboardWatch.h"

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>

class QMimeData;
class QWidget;

// What the capture needs from the window around it.
struct CaptureHooks
{
    std::function<bool()> canAdd;                   // the toolbar button "AddCode" is enabled
    std::function<void()> addCode;                  // opens the empty form
    std::function<void(const QString&)> setContent; // fills the form's content box
    std::function<void()> bringBack;                // shows a minimised or hidden main window
    std::function<QVariant()> getContent;           // the library's GetContent
    std::function<qint64()> fileSizeLimit;          // "FileSize", in bytes
    std::function<bool()> mayLeaveForm;             // the shown article may be replaced (asks when unsaved)
    QString caption;                                // title of refusal messages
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
    void setWatching(bool on);

    // True when the clipboard holds non-empty text (the paste command is offered then).
    bool clipboardHasText();

    // Lets drops of text and files on `box` (a text box or its viewport) open new articles.
    // `beforeAdd` runs before each new form (the floating window uses it to show the window).
    void acceptDrops(QWidget* box, std::function<void()> beforeAdd = {});
    // The drop itself; true when a new form was filled.
    bool Drop(const QMimeData* data, const std::function<void()>& beforeAdd = {});

    ClipboardWatch& clipboard() { return watch_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    enum class Replace { Yes, No, Asking };
    // Asks before a capture replaces an article that holds unsaved changes.
    Replace mayReplaceForm();
    // The same for the timers: a refusal holds until the clipboard changes, so no tick asks again.
    bool tickMayReplaceForm();
    void takeClipboardText();
    bool asking_ = false;

    CaptureHooks hooks_;
    ClipboardWatch watch_;
    QHash<QObject*, std::function<void()>> dropTargets_;
};
