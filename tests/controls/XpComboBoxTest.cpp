// SPDX-License-Identifier: MIT
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Rendering.h"
#include "controls/PropertyBag.h"
#include "controls/XpComboBox.h"

namespace {

class XpComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(300, 200);
        combo = new XpComboBox(&host);
        // The combo is 150 by 22 pixels at (10, 10); the line edit below is a place to move the
        // focus to.
        combo->setGeometry(10, 10, 150, 22);
        next = new QLineEdit(&host);
        next->setGeometry(10, 100, 100, 22);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        combo->setFocus();
    }

    void fill(const QStringList& items)
    {
        for (const QString& item : items)
            ASSERT_TRUE(combo->AddItem(item));
    }

    void type(const QString& text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, combo->textBox(), Qt::Key_unknown, QString(ch), {});
    }

    // The carrier is a top-level window, so its geometry is already in screen coordinates.
    QRect carrierGlobal() const { return combo->listCarrier()->geometry(); }

    QWidget host;
    XpComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
};

} // namespace

TEST_F(XpComboBoxTest, ArrowKeysMoveWithinTheListAndCopyTheText)
{
    fill({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    const struct
    {
        // start is the list index set before pressing key, presses times.
        int start;
        Qt::Key key;
        int presses;
        int expected;
    } cases[] = {
        {-1, Qt::Key_Down, 1, 0}, {0, Qt::Key_Down, 1, 1}, {1, Qt::Key_Down, 5, 2}, {2, Qt::Key_Down, 1, 2},
        {2, Qt::Key_Up, 1, 1},    {0, Qt::Key_Up, 1, 0},   {2, Qt::Key_Up, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("start %1 key %2 x%3").arg(c.start).arg(c.key).arg(c.presses).toStdString());
        // -1, meaning no item, is accepted as a list index.
        ASSERT_TRUE(combo->setListIndex(c.start));
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(combo->textBox(), c.key);
        EXPECT_EQ(combo->listIndex(), c.expected);
        EXPECT_EQ(combo->list()->currentRow(), c.expected);
        // Moving in the list copies the chosen item's text into the text box.
        EXPECT_EQ(combo->text(), combo->List(c.expected));
    }
}

TEST_F(XpComboBoxTest, ListHeightFollowsTheItemCount)
{
    const struct
    {
        int items;
        int twips;
    } cases[] = {{1, 210}, {2, 420}, {5, 1050}, {9, 1890}, {10, 1890}, {25, 1890}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        combo->Clear();
        for (int i = 0; i < c.items; ++i)
            combo->AddItem(QStringLiteral("项目%1").arg(i));
        EXPECT_EQ(combo->listHeightTwips(), c.twips);
    }

    // Removing items shrinks the list again instead of leaving empty rows.
    combo->Clear();
    fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
          QStringLiteral("e")});
    ASSERT_TRUE(combo->RemoveItem(0));
    ASSERT_TRUE(combo->RemoveItem(0));
    // Five items less two leaves three rows: 3 × 210 = 630 twips.
    EXPECT_EQ(combo->listHeightTwips(), 630);

    // Opened, the list shows exactly its rows.
    combo->ShowList();
    ASSERT_TRUE(combo->isListVisible());
    const int row = combo->list()->visualItemRect(combo->list()->item(0)).height();
    // The carrier is two pixels taller than its three rows.
    EXPECT_EQ(carrierGlobal().height(), 3 * row + 2);
    EXPECT_EQ(combo->list()->viewport()->height(), 3 * row);
    // With every row shown, no vertical scroll bar is needed.
    EXPECT_FALSE(combo->list()->verticalScrollBar()->isVisible());
}

TEST_F(XpComboBoxTest, ListOpensBelowOrAboveNearTheScreenBottomWithItsWidth)
{
    fill({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")});
    QTest::mousePress(combo->dropButton(), Qt::LeftButton);
    ASSERT_TRUE(combo->isListVisible());
    QRect list = carrierGlobal();
    // The list opens just below the combo, left-aligned with it, as wide as the combo while
    // listWidth is 0.
    EXPECT_EQ(list.top(), combo->mapToGlobal(QPoint(0, combo->height())).y());
    EXPECT_EQ(list.left(), combo->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(list.width(), combo->width());
    combo->HideList();

    // 3000 twips at 15 per pixel is 200 pixels.
    combo->setListWidth(3000);
    const QRect screen = host.screen()->geometry();
    // With the host 60 pixels above the screen bottom, the list does not fit below the combo.
    host.move(host.x(), screen.bottom() - 60);
    QTest::qWait(20);
    QTest::mousePress(combo->dropButton(), Qt::LeftButton);
    ASSERT_TRUE(combo->isListVisible());
    list = carrierGlobal();
    // The list then opens above, ending just above the combo's top, and stays on the screen.
    EXPECT_EQ(list.bottom() + 1, combo->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(list.width(), 200);
    EXPECT_LE(list.bottom(), screen.bottom());
}

TEST_F(XpComboBoxTest, ReleasingOnAnItemChoosesItAndHidesTheList)
{
    fill({QStringLiteral("新闻"), QStringLiteral("技术"), QStringLiteral("生活")});
    QSignalSpy changes(combo, &XpComboBox::Change);
    combo->ShowList();
    ASSERT_TRUE(combo->isListVisible());
    QListWidget* lst = combo->list();
    const QPoint onThird = lst->visualItemRect(lst->item(2)).center();
    EXPECT_EQ(combo->ItemFromPoint(onThird), 2);
    // A click on the third row takes that item.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, onThird);
    EXPECT_EQ(combo->text(), QStringLiteral("生活"));
    EXPECT_EQ(combo->listIndex(), 2);
    EXPECT_FALSE(combo->isListVisible());
    // Choosing an item raises Change once and puts the item's text in the text box's tooltip.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(combo->textBox()->toolTip(), QStringLiteral("生活"));
    // A point far below the last row is on no item.
    EXPECT_EQ(combo->ItemFromPoint(QPoint(5, 10000)), -1);
}

TEST_F(XpComboBoxTest, KeysReachingTheOpenListFollowTheTextBoxRules)
{
    fill({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    combo->ShowList();
    ASSERT_TRUE(combo->isListVisible());
    QWidget* carrier = combo->listCarrier();
    // Opening the list leaves its current row at -1.
    EXPECT_EQ(combo->list()->currentRow(), -1); // opening selects nothing by itself
    // A character typed into the open list goes to the text box: the text is "g" and the prefix
    // search selects "gamma" at index 2.
    QTest::sendKeyEvent(QTest::Click, carrier, Qt::Key_unknown, QStringLiteral("g"), {});
    EXPECT_EQ(combo->text(), QStringLiteral("g"));
    EXPECT_EQ(combo->listIndex(), 2);
    // Up moves from "gamma" to "beta" and copies its text.
    QTest::keyClick(carrier, Qt::Key_Up);
    EXPECT_EQ(combo->text(), QStringLiteral("beta"));
    QTest::keyClick(carrier, Qt::Key_Left); // editing keys go on to the text box
    // Left moves the cursor from the end of "beta", position 4, to 3.
    EXPECT_EQ(combo->textBox()->cursorPosition(), 3);
    // Return closes the list and keeps the text.
    QTest::keyClick(carrier, Qt::Key_Return);
    EXPECT_FALSE(combo->isListVisible());
    EXPECT_EQ(combo->text(), QStringLiteral("beta"));

    // F4 in the text box opens the list; Escape on the list closes it.
    QTest::keyClick(combo->textBox(), Qt::Key_F4);
    EXPECT_TRUE(combo->isListVisible());
    QTest::keyClick(carrier, Qt::Key_Escape);
    EXPECT_FALSE(combo->isListVisible());
}

TEST_F(XpComboBoxTest, FocusLossAndDisablingHideTheList)
{
    fill({QStringLiteral("一"), QStringLiteral("二")});
    combo->ShowList();
    ASSERT_TRUE(combo->isListVisible());
    combo->HideList();
    combo->textBox()->setFocus();
    // The list was hidden first, so moving the focus away must not open it again.
    next->setFocus();
    EXPECT_FALSE(combo->isListVisible());

    combo->ShowList();
    combo->setEnabled(false);
    // Disabling hides an open list, and a press on the drop button no longer opens it.
    EXPECT_FALSE(combo->isListVisible());
    QTest::mousePress(combo->dropButton(), Qt::LeftButton);
    EXPECT_FALSE(combo->isListVisible());
}

TEST_F(XpComboBoxTest, EchoFalseSkipsAnItemThatAnExistingItemBeginsWith)
{
    const struct
    {
        bool echo;
        const char* item;
        bool added;
    } cases[] = {
        {false, "apple", false}, {false, "APPLE P", false}, {false, "apple pie 2", true},
        {false, "banana", true}, {true, "apple", true},     {true, "apple pie", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        combo->Clear();
        fill({QStringLiteral("apple pie"), QStringLiteral("cherry")});
        combo->setEcho(c.echo);
        EXPECT_EQ(combo->AddItem(QString::fromUtf8(c.item)), c.added);
        EXPECT_EQ(combo->ListCount(), c.added ? 3 : 2);
    }
    // Index 9 is past the two items, so the insert is refused.
    EXPECT_FALSE(combo->AddItem(QStringLiteral("x"), 9));
    // Removing index 5 of two items is refused.
    EXPECT_FALSE(combo->RemoveItem(5));
}

TEST_F(XpComboBoxTest, FindPrefixIgnoresCaseAndWrapsRound)
{
    fill({QStringLiteral("Beta"), QStringLiteral("alpha"), QStringLiteral("beta two"),
          QStringLiteral("中文标题")});
    const struct
    {
        const char* prefix;
        int startAfter;
        int expected;
    } cases[] = {
        {"b", -1, 0}, {"B", 0, 2}, {"b", 2, 0}, {"ALP", -1, 1}, {"中文", -1, 3}, {"z", -1, -1}, {"b", 99, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(combo->FindPrefix(QString::fromUtf8(c.prefix), c.startAfter), c.expected);
    }
}

TEST_F(XpComboBoxTest, TypingSelectsByPrefixAndEnterTakesTheItem)
{
    fill({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("beta"), QStringLiteral("Banana")});
    QList<int> presses;
    QStringList textAtEnter;
    QObject::connect(combo, &XpComboBox::KeyPress, combo, [&](qint16& ascii) {
        presses << ascii;
        // The text is recorded when Enter's code 13 is raised.
        if (ascii == 13)
            textAtEnter << combo->text();
    });

    type(QStringLiteral("ba"));
    // "ba" begins "Banana" at index 3 but not "beta"; the text box keeps the typed "ba".
    EXPECT_EQ(combo->listIndex(), 3);
    EXPECT_EQ(combo->text(), QStringLiteral("ba"));
    QTest::keyClick(combo->textBox(), Qt::Key_Backspace);
    // After Backspace "b" first matches "beta" at index 2.
    EXPECT_EQ(combo->listIndex(), 2);
    type(QStringLiteral("x"));
    EXPECT_EQ(combo->listIndex(), -1); // no item begins with "bx"
    QTest::keyClick(combo->textBox(), Qt::Key_Backspace);
    // Enter copies the selected item's text, and that text is already in place when KeyPress 13 is
    // raised.
    QTest::keyClick(combo->textBox(), Qt::Key_Return);
    EXPECT_EQ(combo->text(), QStringLiteral("beta"));
    EXPECT_EQ(textAtEnter, QStringList{QStringLiteral("beta")});
    // Backspace is raised as 8 and Enter as 13.
    EXPECT_EQ(presses, (QList<int>{'b', 'a', 8, 'x', 8, 13}));

    combo->setText(QString());
    type(QStringLiteral("上"));
    EXPECT_EQ(combo->listIndex(), 1);
    // A Chinese character is raised with its UTF-16 code, 0x4E0A for "上".
    EXPECT_EQ(presses.last(), 0x4E0A);

    combo->setText(QString());
    combo->setListIndex(-1);
    combo->setLockedKb(true);
    type(QStringLiteral("b"));
    // With the keyboard lock on, typing changes only the text, not the list index.
    EXPECT_EQ(combo->listIndex(), -1);
    EXPECT_EQ(combo->text(), QStringLiteral("b"));
}

TEST_F(XpComboBoxTest, KeyPressReceiverCanDropOrReplaceTheCharacter)
{
    QObject::connect(combo, &XpComboBox::KeyPress, combo, [](qint16& ascii) {
        if (ascii == '\'')
            ascii = 0;
        else if (ascii == 'a')
            ascii = 'A';
    });
    // Setting the code to 0 drops the quote, and 'a' is replaced by 'A', so "x'a" gives "xA".
    type(QStringLiteral("x'a"));
    EXPECT_EQ(combo->text(), QStringLiteral("xA"));
}

TEST_F(XpComboBoxTest, LockedMaxLengthAndDoubleClick)
{
    fill({QStringLiteral("alpha")});
    combo->setLocked(true);
    type(QStringLiteral("al"));
    // A locked box takes no typed text.
    EXPECT_TRUE(combo->text().isEmpty());
    EXPECT_EQ(combo->listIndex(), 0); // typing still selects in a read-only box
    QTest::keyClick(combo->textBox(), Qt::Key_Return);
    // Enter still copies the selected item's text into a locked box.
    EXPECT_EQ(combo->text(), QStringLiteral("alpha"));

    combo->setLocked(false);
    combo->setText(QString());
    ASSERT_TRUE(combo->setMaxLength(3));
    // A negative maximum length is refused.
    EXPECT_FALSE(combo->setMaxLength(-1));
    type(QStringLiteral("abcdef"));
    // With a maximum length of 3, "abcdef" stops at "abc".
    EXPECT_EQ(combo->text(), QStringLiteral("abc"));

    QSignalSpy dbl(combo, &XpComboBox::DblClick);
    QTest::mouseDClick(combo->textBox(), Qt::LeftButton);
    EXPECT_EQ(dbl.count(), 1);
}

TEST(XpComboBoxProperties, ReadDefaultsAndRoundTrip)
{
    XpComboBox combo;
    combo.ReadProperties(PropertyBag());
    EXPECT_TRUE(combo.text().isEmpty());
    EXPECT_EQ(combo.backColor(), units::SysWindow);
    EXPECT_EQ(combo.foreColor(), 0u);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_FALSE(combo.locked());
    EXPECT_FALSE(combo.lockedKb());
    EXPECT_TRUE(combo.echo());
    EXPECT_EQ(combo.listWidth(), 0);

    PropertyBag empty;
    combo.WriteProperties(empty);
    // When every property holds its default, nothing is written.
    EXPECT_TRUE(empty.names().isEmpty());

    combo.setText(QStringLiteral("关键字"));
    combo.setLocked(true);
    combo.setLockedKb(true);
    combo.setEcho(false);
    combo.setListWidth(2400);
    combo.setForeColor(0x00FF00);
    PropertyBag saved;
    combo.WriteProperties(saved);
    XpComboBox reread;
    reread.ReadProperties(saved);
    EXPECT_EQ(reread.text(), QStringLiteral("关键字"));
    EXPECT_TRUE(reread.locked());
    EXPECT_TRUE(reread.lockedKb());
    EXPECT_FALSE(reread.echo());
    EXPECT_EQ(reread.listWidth(), 2400);
    EXPECT_EQ(reread.foreColor(), 0x00FF00u);
}

TEST_F(XpComboBoxTest, EveryKeyPressRaisesKeyPressWithItsCode)
{
    fill({QStringLiteral("alpha"), QStringLiteral("beta")});
    QList<int> codes;
    QObject::connect(combo, &XpComboBox::KeyPress, combo, [&](qint16& ascii) { codes << ascii; });
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Control keys are raised with their control codes: Ctrl+A is 1, Ctrl+Z 26, and Ctrl+[ 27,
        // the same as Escape.
        int code;
    } cases[] = {
        {Qt::Key_Escape, {}, 27},
        {Qt::Key_A, Qt::ControlModifier, 1},
        {Qt::Key_C, Qt::ControlModifier, 3},
        {Qt::Key_Z, Qt::ControlModifier, 26},
        {Qt::Key_BracketLeft, Qt::ControlModifier, 27},
        {Qt::Key_Return, {}, 13},
        {Qt::Key_Backspace, {}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        codes.clear();
        QTest::keyClick(combo->textBox(), c.key, c.modifiers);
        EXPECT_EQ(codes, QList<int>{c.code});
    }
    // Keys that type nothing raise nothing.
    codes.clear();
    QTest::keyClick(combo->textBox(), Qt::Key_Left);
    QTest::keyClick(combo->textBox(), Qt::Key_F5);
    // Cursor and function keys raise no KeyPress.
    EXPECT_TRUE(codes.isEmpty());

    // Esc on the open list raises it too, and closes the list.
    combo->ShowList();
    ASSERT_TRUE(combo->isListVisible());
    QTest::keyClick(combo->listCarrier(), Qt::Key_Escape);
    EXPECT_EQ(codes, QList<int>{27});
    EXPECT_FALSE(combo->isListVisible());

    // The text box keeps its own shortcut unless the receiver drops the key.
    combo->setText(QStringLiteral("abc"));
    QTest::keyClick(combo->textBox(), Qt::Key_A, Qt::ControlModifier);
    // Without the receiver below, Ctrl+A selects all the text.
    EXPECT_EQ(combo->textBox()->selectedText(), QStringLiteral("abc"));
    combo->textBox()->deselect();
    // Setting code 1 to 0 drops Ctrl+A, so its select-all does not happen.
    QObject::connect(combo, &XpComboBox::KeyPress, combo, [](qint16& ascii) {
        if (ascii == 1)
            ascii = 0;
    });
    QTest::keyClick(combo->textBox(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(combo->textBox()->selectedText().isEmpty());
}

class XpComboBoxLookTest : public XpComboBoxTest, public ::testing::WithParamInterface<qreal>
{
};

TEST_P(XpComboBoxLookTest, DropButtonIsNotLeftPressedAfterChoosingFromTheList)
{
    const qreal dpr = GetParam();
    fill({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    QWidget* button = combo->dropButton();
    // The pressed look is the palette's button colour made 15% darker.
    const QRgb pressed = button->palette().color(QPalette::Button).darker(115).rgb();
    // The probe is logical (4, 4) scaled to device pixels.
    const QPoint probe(QPoint(4, 4) * dpr);
    // Before any press the button is not drawn pressed.
    ASSERT_NE(rendering::renderAt(*button, dpr).pixel(probe), pressed);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(combo->isListVisible());
    EXPECT_EQ(rendering::renderAt(*button, dpr).pixel(probe), pressed); // held down: pressed
    QWidget* viewport = combo->list()->viewport();
    const QPoint item = combo->list()->visualItemRect(combo->list()->item(1)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, item);
    EXPECT_FALSE(combo->isListVisible());
    EXPECT_EQ(combo->text(), QStringLiteral("beta"));
    // Choosing an item closes the list and also releases the button's pressed look.
    EXPECT_NE(rendering::renderAt(*button, dpr).pixel(probe), pressed);

    // Opened and closed again by letting go over the button and pressing elsewhere.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(combo->isListVisible());
    // The release is sent to the carrier at the button's position, mapped into the carrier's
    // coordinates.
    QTest::mouseRelease(combo->listCarrier(), Qt::LeftButton, {},
                        combo->listCarrier()->mapFromGlobal(button->mapToGlobal(QPoint(5, 5))));
    EXPECT_NE(rendering::renderAt(*button, dpr).pixel(probe), pressed);
    combo->HideList();
    // Hiding the list afterwards leaves the button unpressed too.
    EXPECT_NE(rendering::renderAt(*button, dpr).pixel(probe), pressed);
}

INSTANTIATE_TEST_SUITE_P(Scales, XpComboBoxLookTest, ::testing::Values(1.0, 2.0));
