// SPDX-License-Identifier: MIT
// The access password, the options dialog and the backup password dialog.
#include "StoreFixture.h"

#include "config/Config.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataFile.h"
#include "store/FrmBakPwd.h"
#include "store/FrmOption.h"
#include "store/Global.h"
#include "store/PasswordStore.h"
#include "store/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace storetest;

namespace {

// Fixture whose helpers keep the access password in its two places, the global digest and the slot
// inside the data file, and read settings back from the ini under the application path.
class PasswordOptionsTest : public StoreTest
{
protected:
    // Digests text the way the library does, so expectations compare stored digests rather than
    // the plain passwords.
    QString md5(const QString& s) { return Global::Lib().MD5(s); }
    // Reads the slot from the data file and turns it into a digest, so the tests check what is on
    // disk and not only the global.
    QString slot() { return DigestFromSlot(ReadPasswordSlot(data)); }
    // Puts every case into a known starting state: global digest, file slot and changed flag.
    void setPassword(const QString& pw)
    {
        // No password is kept as a null QString rather than the digest of an empty string, which
        // is also how the expected value is built for an empty password.
        Global::StoredPwdDigest = pw.isEmpty() ? QString() : md5(pw);
        // Writes the slot as well, so disk and global agree before the call under test; the
        // assertion stops the test if the write fails.
        ASSERT_TRUE(WritePasswordSlot(data, Global::StoredPwdDigest));
        // Cleared so the later DataChanged check sees only what the call under test did.
        Global::DataChanged = false;
    }
    // Reads one key of the Config section; the cancel test expects empty text for a key that was
    // never written.
    QString ini(const char* key)
    {
        return Global::Lib().ReadIni(QStringLiteral("Config"), QLatin1String(key),
                                     config::ConfigPath(Global::AppPath()));
    }
};

TEST_F(PasswordOptionsTest, PasswordBoxesSetChangeOrRemoveThePassword)
{
    // Each case gives the password stored beforehand, the old box, both new boxes, the expected
    // outcome and the password that should be in force afterwards.
    struct
    {
        const char* name;
        QString stored, old, pwd1, pwd2;
        PasswordChange result;
        QString storedAfter; // the password in force afterwards
    } const cases[] = {
        {"set a first password", QStringLiteral(""), QStringLiteral(""), QStringLiteral("abc"),
         QStringLiteral("abc"), PasswordChange::Set, QStringLiteral("abc")},
        {"first password, boxes differ", QStringLiteral(""), QStringLiteral(""), QStringLiteral("abc"),
         QStringLiteral("abd"), PasswordChange::Mismatch, QStringLiteral("")},
        {"clear without a password", QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral(""), PasswordChange::Unchanged, QStringLiteral("")},
        {"change with the old one", QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("xyz"),
         QStringLiteral("xyz"), PasswordChange::Set, QStringLiteral("xyz")},
        {"change with a wrong old one", QStringLiteral("abc"), QStringLiteral("nope"), QStringLiteral("xyz"),
         QStringLiteral("xyz"), PasswordChange::WrongOldPassword, QStringLiteral("abc")},
        {"change without the old one", QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("xyz"),
         QStringLiteral("xyz"), PasswordChange::WrongOldPassword, QStringLiteral("abc")},
        {"remove with the old one", QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral(""),
         QStringLiteral(""), PasswordChange::Removed, QStringLiteral("")},
        {"remove with an empty old box", QStringLiteral("abc"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral(""), PasswordChange::Unchanged, QStringLiteral("abc")},
        {"remove with a wrong old one", QStringLiteral("abc"), QStringLiteral("nope"), QStringLiteral(""),
         QStringLiteral(""), PasswordChange::WrongOldPassword, QStringLiteral("abc")},
        {"old right, new boxes differ", QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("x"),
         QStringLiteral("y"), PasswordChange::Mismatch, QStringLiteral("abc")},
    };
    // Every case starts from setPassword, so no case depends on what an earlier one left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPassword(c.stored);
        EXPECT_EQ(ChangeAccessPassword(c.old, c.pwd1, c.pwd2), c.result);
        // For example, "change with the old one" expects md5 of "xyz", and "remove with the old
        // one" expects a null QString.
        const QString expected = c.storedAfter.isEmpty() ? QString() : md5(c.storedAfter);
        EXPECT_EQ(Global::StoredPwdDigest, expected);
        // The file slot must hold the same digest as the global, so a change that reached only
        // memory fails here.
        EXPECT_EQ(slot(), expected);
        // Only Set and Removed mark the data as changed; Unchanged, Mismatch and WrongOldPassword
        // leave the flag false.
        EXPECT_EQ(Global::DataChanged,
                  c.result == PasswordChange::Set || c.result == PasswordChange::Removed);
    }
    // Removing writes zeros, not spaces.
    setPassword(QStringLiteral("abc"));
    // Null QStrings here, not empty literals, so null new boxes must also count as a removal.
    ASSERT_EQ(ChangeAccessPassword(QStringLiteral("abc"), QString(), QString()), PasswordChange::Removed);
    // Reads the raw file bytes instead of going through slot(), so the padding itself is checked.
    EXPECT_EQ(fileBytes(data).mid(3328, 32), QByteArray(32, '\0'));
}

TEST_F(PasswordOptionsTest, DialogIsLaidOutByThePasswordState)
{
    // Both layouts are checked, with and without a stored password.
    for (bool set : {true, false}) {
        SCOPED_TRACE(set);
        setPassword(set ? QStringLiteral("abc") : QString());
        // A fresh dialog on each pass, so it lays itself out from the state set just before.
        FrmOption dialog;
        dialog.show();
        // Sizes are given in twips and converted to pixels; with a password set the dialog is 2760
        // twips tall instead of 2410.
        EXPECT_EQ(dialog.height(), units::twipsToPx(set ? 2760 : 2410));
        // The old-password box is shown only when a password is stored.
        EXPECT_EQ(dialog.oldPasswordShown(), set);
        auto* ok = dialog.findChild<QWidget*>(QStringLiteral("CmdOk"));
        // The OK button sits 360 twips lower when the old-password row is present.
        EXPECT_EQ(ok->y(), units::twipsToPx(set ? 1920 : 1560));
        EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("SSTab1"))->height(),
                  units::twipsToPx(set ? 1680 : 1300));
        // The page-size box starts with the value from the shared Settings object.
        EXPECT_EQ(dialog.pageSizeBox()->text(), QString::number(Settings::instance().pageSize()));
    }
}

TEST_F(PasswordOptionsTest, NumberBoxesTakeDigitsOnlyAndNothingPasted)
{
    FrmOption dialog;
    dialog.show();
    // The clipboard holds digits, so a paste that got through would add "777" and the text check
    // would fail.
    QApplication::clipboard()->setText(QStringLiteral("777"));
    // Both number boxes get the same treatment.
    for (QLineEdit* box : {dialog.pageSizeBox(), dialog.fileSizeBox()}) {
        box->clear();
        box->setFocus();
        // Of "1a2-b 3." only the digits 1, 2 and 3 may remain.
        QTest::keyClicks(box, QStringLiteral("1a2-b 3."));
        // A non-ASCII character sent as key text with no key code must be dropped as well.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
        EXPECT_EQ(box->text(), QStringLiteral("123"));
        // Ctrl+V, Shift+Insert and a middle click are three separate paste routes, and each must
        // be refused.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::mouseClick(box, Qt::MiddleButton);
        EXPECT_EQ(box->text(), QStringLiteral("123"));
        // Backspace still works, so the filter blocks input and paste but not editing.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QStringLiteral("12"));
    }
    // The clipboard is unchanged, so paste is refused without clearing or replacing what the
    // clipboard holds.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("777"));
}

TEST_F(PasswordOptionsTest, OkRefusesNumbersThatBreakPagingAndSavesNothing)
{
    // Known starting values, so a refused OK can be seen to leave the settings as they were.
    Settings::instance().setPageSize(30);
    Settings::instance().setFileSizeLimit(10240000);
    // Page sizes 0, 10001 and empty are refused while 1 and 10000 pass; file sizes 0, 2147483648
    // and a 20-digit number are refused while 1 and 2147483647 pass.
    struct
    {
        const char* page;
        const char* size;
        bool accepted;
    } const cases[] = {
        {"0", "10240000", false},      {"10001", "10240000", false},
        {"", "10240000", false},       {"30", "0", false},
        {"30", "2147483648", false},   {"30", "99999999999999999999", false},
        {"10000", "2147483647", true}, {"1", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " / " + c.size);
        // Recorded so a refusal can be checked to leave the page size untouched.
        const int pageBefore = Settings::instance().pageSize();
        FrmOption dialog;
        dialog.show();
        dialog.typeNumbers(QLatin1String(c.page), QLatin1String(c.size));
        dialog.CmdOk_Click();
        // Takes and empties the recorded message boxes, so each case sees only its own.
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        if (c.accepted) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            // The accepted page size is compared as a number after trimming the typed text.
            EXPECT_EQ(Settings::instance().pageSize(), QString::fromLatin1(c.page).trimmed().toInt());
            // The ini keeps the text exactly as typed.
            EXPECT_EQ(ini("MAX_RECORD"), QLatin1String(c.page));
            EXPECT_EQ(ini("FileSize"), QLatin1String(c.size));
        } else {
            // A refusal shows exactly one box, with the error title.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].title, QStringLiteral("错误"));
            // The dialog stays open so the numbers can be corrected.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(Settings::instance().pageSize(), pageBefore);
        }
    }
}

// The dialog writes the one settings object that every reader asks, and tells the listeners once per
// changed value; Config.ini keeps the texts as typed.
TEST_F(PasswordOptionsTest, OkUpdatesTheSettingsObjectAndConfigIni)
{
    Settings& settings = Settings::instance();
    // Spies on both change signals to count how often listeners are told.
    QSignalSpy pageSpy(&settings, &Settings::pageSizeChanged);
    QSignalSpy limitSpy(&settings, &Settings::fileSizeLimitChanged);
    FrmOption dialog;
    dialog.show();
    // The box starts from the settings value, expected to be 30 here.
    EXPECT_EQ(dialog.pageSizeBox()->text(), QStringLiteral("30"));
    dialog.typeNumbers(QStringLiteral("45"), QStringLiteral("2048000"));
    dialog.CmdOk_Click();
    EXPECT_TRUE(msgbox::takeShown().isEmpty());
    EXPECT_EQ(settings.pageSize(), 45);
    EXPECT_EQ(settings.fileSizeLimit(), 2048000);
    // Exactly one page-size signal, carrying the new value 45 and then the old value 30.
    ASSERT_EQ(pageSpy.size(), 1);
    EXPECT_EQ(pageSpy[0][0].toInt(), 45);
    EXPECT_EQ(pageSpy[0][1].toInt(), 30);
    ASSERT_EQ(limitSpy.size(), 1);
    // The file-size signal carries the new limit as a 64-bit value.
    EXPECT_EQ(limitSpy[0][0].toLongLong(), 2048000);
    EXPECT_EQ(ini("MAX_RECORD"), QStringLiteral("45"));
    EXPECT_EQ(ini("FileSize"), QStringLiteral("2048000"));

    // Saving the same numbers again changes nothing that listeners would have to follow.
    FrmOption again;
    again.show();
    // The second dialog opens with the saved 45, and OK is pressed without typing anything.
    EXPECT_EQ(again.pageSizeBox()->text(), QStringLiteral("45"));
    again.CmdOk_Click();
    // No further signals, because neither value changed.
    EXPECT_EQ(pageSpy.size(), 1);
    EXPECT_EQ(limitSpy.size(), 1);
}

TEST_F(PasswordOptionsTest, OkSavesNumbersEvenWhenThePasswordIsRefused)
{
    // Each case starts with "abc" stored.
    setPassword(QStringLiteral("abc"));
    struct
    {
        const char* name;
        QString old, pwd1, pwd2;
        // When the message is empty, the dialog is expected to close without showing a box.
        const char* message; // empty: the dialog closes
    } const cases[] = {
        {"wrong old password", QStringLiteral("bad"), QStringLiteral("n"), QStringLiteral("n"),
         "旧密码错误。"},
        {"new boxes differ", QStringLiteral("abc"), QStringLiteral("n1"), QStringLiteral("n2"),
         "密码不一至，请重新输入！"},
        {"empty old box, boxes empty", QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), ""},
    };
    // Raised before each case, so the cases write 41, 42 and 43 and the ini check cannot pass on
    // an earlier case's value.
    int page = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmOption dialog;
        dialog.show();
        dialog.typeNumbers(QString::number(++page), QStringLiteral("5000"));
        dialog.typePasswords(c.old, c.pwd1, c.pwd2);
        dialog.CmdOk_Click();
        // The numbers are saved whatever happens to the password.
        EXPECT_EQ(ini("MAX_RECORD"), QString::number(page));
        EXPECT_EQ(Settings::instance().pageSize(), page);
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        // A non-empty message means the password was refused.
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
            // A refusal is shown with the critical icon.
            EXPECT_EQ(shown[0].flags, int(msgbox::Critical));
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_FALSE(dialog.isVisible());
        }
        // The slot still holds "abc" in all three cases, including empty boxes, which leave the
        // password unchanged.
        EXPECT_EQ(slot(), md5(QStringLiteral("abc")));
    }
}

TEST_F(PasswordOptionsTest, EscapeAndCancelCloseWithoutSaving)
{
    Settings::instance().setPageSize(30);
    for (bool escape : {true, false}) {
        FrmOption dialog;
        dialog.show();
        // With no password stored, these boxes would set a new one if they were saved.
        dialog.typeNumbers(QStringLiteral("55"), QStringLiteral("55"));
        dialog.typePasswords(QString(), QStringLiteral("n"), QStringLiteral("n"));
        // Escape in a number box closes the dialog in the same way as Cancel.
        if (escape)
            QTest::keyClick(dialog.pageSizeBox(), Qt::Key_Escape);
        else
            dialog.CmdCancel_Click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Settings::instance().pageSize(), 30);
        // The key was never written, so the ini read comes back empty.
        EXPECT_TRUE(ini("MAX_RECORD").isEmpty());
        // The new password typed into the boxes was not applied.
        EXPECT_TRUE(Global::StoredPwdDigest.isEmpty());
    }
}

TEST_F(PasswordOptionsTest, BackupPasswordDialogAlwaysHandsOverOnePassword)
{
    // In each case, handed lists every password passed to the backup, in order; message is the one
    // box expected when OK is refused.
    struct
    {
        const char* name;
        QString pwd1, pwd2;
        bool cancel;
        QStringList handed; // what reached the backup, in order
        const char* message;
    } const cases[] = {
        {"two equal passwords",
         QStringLiteral("k1"),
         QStringLiteral("k1"),
         false,
         {QStringLiteral("k1")},
         ""},
        {"two empty boxes", QStringLiteral(""), QStringLiteral(""), false, {QString()}, ""},
        {"verify box empty",
         QStringLiteral("k1"),
         QStringLiteral(""),
         true,
         {QString()},
         "在“验证”框中重新输入新密码并单击“确定”按钮，以验证新密码。"},
        {"boxes differ",
         QStringLiteral("k1"),
         QStringLiteral("k2"),
         true,
         {QString()},
         "密码不一至。请重新输入！"},
        {"cancelled", QStringLiteral("k1"), QStringLiteral("k1"), true, {QString()}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList handed;
        // The callback records every password the dialog hands over.
        FrmBakPwd dialog(nullptr, [&](const QString& pw) { handed << pw; });
        dialog.show();
        dialog.typePasswords(c.pwd1, c.pwd2);
        // OK is pressed in the accepting cases and in those expecting a refusal; the plain cancel
        // case only closes the dialog.
        if (!c.cancel || *c.message)
            dialog.CmdOk_Click();
        const QList<msgbox::Shown> shown = msgbox::takeShown();
        // A refused OK shows one box, keeps the dialog open and hands nothing over yet.
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(handed.isEmpty());
        }
        // Closing after a refusal or a cancel must still hand something over.
        if (c.cancel)
            dialog.close(); // the close box
        EXPECT_FALSE(dialog.isVisible());
        // Each case ends with exactly one hand-over: the typed password on accept, or a null
        // QString on close or cancel.
        EXPECT_EQ(handed, c.handed);
    }
}

TEST_F(PasswordOptionsTest, BackupPasswordDialogEnterMovesThenConfirmsAndPasteIsRefused)
{
    QStringList handed;
    FrmBakPwd dialog(nullptr, [&](const QString& pw) { handed << pw; });
    dialog.show();
    // The dialog is made the active window so that focus moves and key presses behave as they do
    // in use.
    QApplication::setActiveWindow(&dialog);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    auto* pwd1 = dialog.findChild<QLineEdit*>(QStringLiteral("TxtPwd1"));
    auto* pwd2 = dialog.findChild<QLineEdit*>(QStringLiteral("TxtPwd2"));
    pwd1->setFocus();
    QTest::keyClicks(pwd1, QStringLiteral("ab"));
    // Ctrl+V must not add the clipboard text to the box.
    QTest::keyClick(pwd1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pwd1->text(), QStringLiteral("ab"));
    // Return in the first box moves focus to the second box instead of confirming.
    QTest::keyClick(pwd1, Qt::Key_Return);
    EXPECT_TRUE(pwd2->hasFocus());
    QTest::keyClicks(pwd2, QStringLiteral("ab"));
    // Return in the second box confirms, handing over "ab" exactly once.
    QTest::keyClick(pwd2, Qt::Key_Return);
    EXPECT_EQ(handed, QStringList{QStringLiteral("ab")});
    // Refusing the paste leaves the clipboard as it was.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clip"));
}

} // namespace
