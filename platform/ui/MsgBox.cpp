// SPDX-License-Identifier: MIT
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace {

// Function-local static queue shared by setNextAnswer and MsgBox; answers leave it first in, first
// out, one per box, and it lives for the whole process.
QQueue<int>& answers()
{
    static QQueue<int> queue;
    return queue;
}

// Every MsgBox call appends here before its answer is chosen, so a box answered from the queue or
// the environment is logged as well as one a person answers.
QList<msgbox::Shown>& shownLog()
{
    static QList<msgbox::Shown> log;
    return log;
}

bool underTest()
{
    return !qEnvironmentVariableIsEmpty("SCRIVORA_TEST");
}

// The mask 0x70 keeps the bits that hold the icon values 16, 32, 48 and 64. For example
// YesNo|Question|DefaultButton2 is 4+32+256 = 292, and 292 & 0x70 = 32 gives Question; a masked
// value that matches no case, such as 80, shows no icon.
QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0x70) {
    case msgbox::Critical:
        return QMessageBox::Critical;
    case msgbox::Question:
        return QMessageBox::Question;
    case msgbox::Exclamation:
        return QMessageBox::Warning;
    case msgbox::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The low three bits hold the button set, 0 to 5; the values 6 and 7 fall to the default and show
// OK alone. With flags 292, 292 & 7 = 4 gives Yes, No.
QList<int> buttonsOf(int flags)
{
    switch (flags & 0x7) {
    case msgbox::OKCancel:
        return {msgbox::OK, msgbox::Cancel};
    case msgbox::AbortRetryIgnore:
        return {msgbox::Abort, msgbox::Retry, msgbox::Ignore};
    case msgbox::YesNoCancel:
        return {msgbox::Yes, msgbox::No, msgbox::Cancel};
    case msgbox::YesNo:
        return {msgbox::Yes, msgbox::No};
    case msgbox::RetryCancel:
        return {msgbox::Retry, msgbox::Cancel};
    default:
        return {msgbox::OK};
    }
}

// Only values from buttonsOf reach here, so the default case is reached by No alone.
QString captionOf(int result)
{
    switch (result) {
    case msgbox::OK:
        return QStringLiteral("确定");
    case msgbox::Cancel:
        return QStringLiteral("取消");
    case msgbox::Abort:
        return QStringLiteral("中止(&A)");
    case msgbox::Retry:
        return QStringLiteral("重试(&R)");
    case msgbox::Ignore:
        return QStringLiteral("忽略(&I)");
    case msgbox::Yes:
        return QStringLiteral("是(&Y)");
    default:
        return QStringLiteral("否(&N)");
    }
}

// Ignore is the one result that reaches the default case and gets ActionRole.
QMessageBox::ButtonRole roleOf(int result)
{
    switch (result) {
    case msgbox::OK:
    case msgbox::Yes:
    case msgbox::Retry:
        return QMessageBox::AcceptRole;
    case msgbox::No:
        return QMessageBox::NoRole;
    case msgbox::Cancel:
    case msgbox::Abort:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::ActionRole;
    }
}

// `buttons` is filled in the same order as `results`, so an index into one is the same answer in
// the other; that is how the pressed button is turned back into a Result.
int askPerson(const QString& text, int flags, const QString& title)
{
    QMessageBox box(iconOf(flags), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<int> results = buttonsOf(flags);
    QList<QAbstractButton*> buttons;
    for (int result : results)
        buttons << box.addButton(captionOf(result), roleOf(result));

    // DefaultButton3 is tested first, so with both bits set the third button wins. With flags 292,
    // bit 256 gives index 1, which is No; DefaultButton3 on a YesNo box gives index 2, which is
    // not below the two buttons, so no default is set.
    const int defaultIndex = (flags & msgbox::DefaultButton3) ? 2 : (flags & msgbox::DefaultButton2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[defaultIndex]));
    // The close box answers Cancel where there is one, else the only or last button.
    box.setEscapeButton(results.contains(msgbox::Cancel) ? buttons[results.indexOf(msgbox::Cancel)]
                                                         : buttons.last());
    // Runs a local event loop and blocks until the box closes.
    box.exec();
    // When clickedButton is not one of the added buttons, indexOf gives -1 and the last result is
    // returned.
    const int pressed = buttons.indexOf(box.clickedButton());
    return pressed >= 0 ? results[pressed] : results.last();
}

} // namespace

namespace msgbox {

void setNextAnswer(Result answer)
{
    answers().enqueue(answer);
}

QList<Shown> takeShown()
{
    // Hands the log to the caller and leaves an empty one in its place.
    return std::exchange(shownLog(), {});
}

int pendingAnswers()
{
    return int(answers().size());
}

} // namespace msgbox

// Order matters: the box is logged first, then a queued answer wins, then the test environment,
// and only then a person is asked.
int MsgBox(const QString& text, int flags, const QString& title)
{
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    shownLog().append({text, flags, caption});
    // A queued answer is returned as it was queued, whether or not the box has that button, and
    // this happens even outside tests.
    if (!answers().isEmpty())
        return answers().dequeue();
    if (underTest()) {
        // A program started by a test takes its answer from the environment.
        bool numeric = false;
        // `numeric` stays false when the variable is unset or not a number, and in that case its
        // value is not used.
        const int fromEnvironment = qEnvironmentVariableIntValue("SCRIVORA_MSGBOX_ANSWER", &numeric);
        if (numeric)
            return fromEnvironment;
        // A box with only OK offers no choice; any other needs an answer from the test.
        if ((flags & 0x7) == msgbox::OKOnly)
            return msgbox::OK;
        // qFatal ends the process, so a test without an answer fails at once instead of waiting on
        // a box nobody will press.
        qFatal("MsgBox without a test answer: %s", qPrintable(text));
    }
    return askPerson(text, flags, caption);
}
