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
    if (watch_.declined())
        return;
    const std::optional<QString> text = watch_.text();
    if (!text || text->isEmpty() || !IsHandOver(*text) || !hooks_.canAdd() || !tickMayReplaceForm())
        return;
    hooks_.bringBack();
    hooks_.addCode();
    // GetContent takes the payload and empties the clipboard, so a hand-over is taken once.
    hooks_.setContent(hooks_.getContent().toString());
    qCInfo(lcCapture) << "took a hand-over of" << text->size() - HandOverMarkerLength << "characters";
}

void CaptureController::TimerCut_Timer()
{
    if (watch_.declined() || !hooks_.canAdd() || !watch_.text() || !tickMayReplaceForm())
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
    if (on)
        TimerCut.start();
    else
        TimerCut.stop();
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
