// SPDX-License-Identifier: MIT
#pragma once

class AttachmentTextBuild;
class QMainWindow;

// The background reading of attachments' text for the main window: its progress in the status
// bar while it runs, a short word when it is done. The reading starts a few seconds after the
// window shows, so the first list is not slowed by it.
AttachmentTextBuild* MakeAttachmentTextBuild(QMainWindow* window);
void StartAttachmentTextSoon(AttachmentTextBuild* build);
