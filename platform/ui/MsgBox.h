// SPDX-License-Identifier: MIT
// Message boxes with the classic flag and result values, and a seam that tests answer.
#pragma once

#include <QList>
#include <QString>

namespace msgbox {

// Buttons, icons and default button, combined with "|".
enum Flags : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};

enum Result : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// What one message box showed; kept for tests.
struct Shown
{
    QString text;
    int flags = 0;
    QString title;
};

// Queues the answer of the next message box instead of asking a person.
void setNextAnswer(Result answer);
// Every box shown since the last call, oldest first; the log is emptied.
QList<Shown> takeShown();
// Answers still queued (a test that queued too many has a fault).
int pendingAnswers();

} // namespace msgbox

// Shows a message box and returns the button pressed. An empty title uses the application's name.
// Under tests (SCRIVORA_TEST set) an unanswered box takes SCRIVORA_MSGBOX_ANSWER when it is set (for
// programs a test starts); otherwise an OK-only box answers OK and any other ends the test program
// instead of blocking.
int MsgBox(const QString& text, int flags = msgbox::OKOnly, const QString& title = QString());
