// SPDX-License-Identifier: MIT
#include "articles/capture/CaptureController.h"

#include "articles/capture/CaptureLog.h"
#include "articles/capture/DropReader.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

Q_LOGGING_CATEGORY(lcCapture, "scrivora.capture")

CaptureController::CaptureController(CaptureHooks hooks, QClipboard* board, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), watch_(board)
{
    GetAd.setObjectName(QStringLiteral("GetAd"));
    GetAd.setInterval(100);
    connect(&GetAd, &QTimer::timeout, this, &CaptureController::GetAd_Timer);
    GetAd.start();

    TimerCut.setObjectName(QStringLiteral("TimerCut"));
    TimerCut.setInterval(100);
    connect(&TimerCut, &QTimer::timeout, this, &CaptureController::TimerCut_Timer);
}

CaptureController::Replace CaptureController::mayReplaceForm()
{
    if (asking_)
        return Replace::Asking;
    if (!hooks_.mayLeaveForm)
        return Replace::Yes;
    asking_ = true;
    const bool mayLeave = hooks_.mayLeaveForm();
    asking_ = false;
    return mayLeave ? Replace::Yes : Replace::No;
}

bool CaptureController::tickMayReplaceForm()
{
    switch (mayReplaceForm()) {
    case Replace::Yes:
        return true;
    case Replace::No:
        watch_.decline();
        return false;
    case Replace::Asking:
        return false;
    }
    return false;
}

void CaptureController::GetAd_Timer()
{
    takeHandOver();
    openPending();
    updateNotice();
}

void CaptureController::takeHandOver()
{
    const std::optional<QString> text = watch_.text();
    if (!text || !IsHandOver(*text))
        return;
    const QString payload = text->mid(HandOverMarkerLength);
    const bool formBusy =
        asking_ || !pending_.isEmpty() || (hooks_.formHasUnsavedText && hooks_.formHasUnsavedText());
    const HandOverFate fate = !hooks_.canAdd() ? HandOverFate::WaitsForCategory
                              : formBusy       ? HandOverFate::WaitsForForm
                                               : HandOverFate::Opens;
    // The receipt first: the sender looks for it as soon as the clipboard lets the text go.
    if (hooks_.receipt)
        hooks_.receipt(payload, fate);
    // Emptying the clipboard is what GetContent does after reading; the text was read already.
    watch_.clear();
    pending_.append({payload, false});
    qCInfo(lcCapture).noquote() << "received a hand-over of" << payload.size() << "characters,"
                                << (fate == HandOverFate::Opens              ? "opening it"
                                    : fate == HandOverFate::WaitsForCategory ? "waiting for a category"
                                                                             : "waiting for the open form");
    // The user has something to do in the window: choose a category, or see the form.
    hooks_.bringBack();
}

void CaptureController::openPending()
{
    if (pending_.isEmpty() || asking_ || !hooks_.canAdd())
        return;
    if (hooks_.formHasUnsavedText && hooks_.formHasUnsavedText()) {
        // Asked once; after a refusal it opens when the form no longer holds unsaved work.
        if (pending_.first().asked)
            return;
        pending_.first().asked = true;
        updateNotice();
        if (mayReplaceForm() != Replace::Yes)
            return;
    }
    // Only appended to while a question was open, so the first is still the one asked about.
    const QString text = pending_.takeFirst().text;
    // The ones behind it wait for this one's form to be saved or given up.
    for (Pending& later : pending_)
        later.asked = true;
    hooks_.bringBack();
    hooks_.addCode();
    if (hooks_.fillHandOver)
        hooks_.fillHandOver(text);
    else
        hooks_.setContent(text);
    qCInfo(lcCapture) << "took a hand-over of" << text.size() << "characters";
}

QStringList CaptureController::pendingPayloads() const
{
    QStringList payloads;
    for (const Pending& waiting : pending_)
        payloads.append(waiting.text);
    return payloads;
}

void CaptureController::queueKept(const QStringList& payloads)
{
    for (const QString& payload : payloads)
        pending_.append({payload, false});
    if (!payloads.isEmpty())
        qCInfo(lcCapture) << "queued" << payloads.size() << "hand-overs kept when the program last ended";
    updateNotice();
}

QString CaptureController::waitingNotice() const
{
    if (pending_.isEmpty())
        return QString();
    const QString waiting = pending_.size() == 1
                                ? QStringLiteral("有一篇待收录的文章")
                                : QStringLiteral("有 %1 篇待收录的文章").arg(pending_.size());
    if (!hooks_.canAdd())
        return waiting + QStringLiteral("：请选择类别");
    return waiting + QStringLiteral("：保存或放弃正在编辑的文章后打开");
}

void CaptureController::updateNotice()
{
    const QString notice = waitingNotice();
    if (notice == notice_)
        return;
    notice_ = notice;
    Q_EMIT waitingNoticeChanged(notice);
}

void CaptureController::TimerCut_Timer()
{
    // Only what was copied since the watch was switched on; hand-overs are GetAd's to take.
    if (watch_.changes() == cutFrom_ || watch_.declined() || !hooks_.canAdd())
        return;
    const std::optional<QString> text = watch_.text();
    if (!text || IsHandOver(*text) || !tickMayReplaceForm())
        return;
    takeClipboardText();
    watch_.clear();
}

void CaptureController::AffixCip()
{
    if (watch_.text() && mayReplaceForm() == Replace::Yes)
        takeClipboardText();
}

void CaptureController::takeClipboardText()
{
    const std::optional<QString> text = watch_.text();
    if (!text)
        return;
    hooks_.bringBack();
    hooks_.addCode();
    hooks_.setContent(*text);
}

void CaptureController::NewC()
{
    if (mayReplaceForm() != Replace::Yes)
        return;
    hooks_.bringBack();
    hooks_.addCode();
}

void CaptureController::setWatching(bool on)
{
    if (on && !TimerCut.isActive()) {
        cutFrom_ = watch_.changes();
        TimerCut.start();
    } else if (!on) {
        TimerCut.stop();
    }
}

bool CaptureController::clipboardHasText()
{
    const std::optional<QString> text = watch_.text();
    return text && !text->isEmpty();
}

void CaptureController::acceptDrops(QWidget* box, std::function<void()> beforeAdd)
{
    box->setAcceptDrops(true);
    dropTargets_.insert(box, std::move(beforeAdd));
    box->installEventFilter(this);
    connect(box, &QObject::destroyed, this, [this, box] { dropTargets_.remove(box); });
}

bool CaptureController::Drop(const QMimeData* data, const std::function<void()>& beforeAdd)
{
    if (!hooks_.canAdd())
        return false;
    const capture::Dropped dropped = capture::ReadDrop(data, hooks_.fileSizeLimit());
    switch (dropped.kind) {
    case capture::Dropped::Kind::Nothing:
        return false;
    case capture::Dropped::Kind::Refused:
        // The open form stays as it is: nothing was read that could replace it.
        MsgBox(dropped.message, msgbox::Exclamation, hooks_.caption);
        return false;
    case capture::Dropped::Kind::Text:
        break;
    }
    // The window comes into view before anything is asked or filled in: the form it opens is the
    // drop's answer, even while the window sits minimised or hidden in the tray.
    hooks_.bringBack();
    if (beforeAdd)
        beforeAdd();
    if (mayReplaceForm() != Replace::Yes)
        return false;
    hooks_.addCode();
    hooks_.setContent(dropped.text);
    return true;
}

bool CaptureController::eventFilter(QObject* watched, QEvent* event)
{
    const auto target = dropTargets_.constFind(watched);
    if (target == dropTargets_.constEnd())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (capture::Acceptable(drag->mimeData())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Copy before acting: the form that opens may take the focus and end the drag.
        const std::function<void()> beforeAdd = target.value();
        if (capture::Acceptable(drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            Drop(drop->mimeData(), beforeAdd);
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
