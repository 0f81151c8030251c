// SPDX-License-Identifier: MIT
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Rendering.h"
#include "controls/PropertyBag.h"
#include "controls/XpCheckBox.h"

namespace {

class XpCheckBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(240, 120);
        box = new XpCheckBox(QStringLiteral("包含子类"), &host);
        box->setGeometry(20, 20, 120, 20);
        // A second focusable widget gives the focus somewhere to go away from the box.
        other = new QWidget(&host);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(20, 80, 40, 20);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        other->setFocus(); // the box would otherwise take the focus, and with it the hover look
        QTest::mouseMove(&host, Outside);
        // The short wait lets the box's polling timer see the pointer outside before the test
        // starts.
        QTest::qWait(30);
    }

    // Moves the pointer away and waits (generously, for a loaded machine) for the timer to notice.
    void leave()
    {
        QTest::mouseMove(&host, Outside);
        // The look returns to Normal only when the timer notices, so this polls for up to two
        // seconds instead of checking once.
        EXPECT_TRUE(QTest::qWaitFor([this] { return box->look() == boxstrip::Normal; }, 2000));
    }

    // (230, 110) is inside the host but outside both the box and the other widget.
    static constexpr QPoint Outside{230, 110};
    QWidget host;
    XpCheckBox* box = nullptr;
    QWidget* other = nullptr;
};

} // namespace

TEST_F(XpCheckBoxTest, MouseClickAdvancesValueGreyedBecomesUnchecked)
{
    const struct
    {
        qint32 before;
        qint32 after;
    } cases[] = {{XpCheckBox::Unchecked, XpCheckBox::Checked},
                 {XpCheckBox::Checked, XpCheckBox::Unchecked},
                 {XpCheckBox::Greyed, XpCheckBox::Unchecked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // setValue reports whether it accepted the value.
        ASSERT_TRUE(box->setValue(c.before));
        QSignalSpy clicks(box, &XpCheckBox::Click);
        // A click at (6, 10) falls on the box near the control's left end.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 10));
        EXPECT_EQ(box->value(), c.after);
        // Each click raises Click once, whatever the value moves to.
        EXPECT_EQ(clicks.count(), 1);
    }
}

TEST_F(XpCheckBoxTest, ClickOnTheCaptionActsOnTheWholeControl)
{
    const QLabel* lbl = box->findChild<QLabel*>(QStringLiteral("lbl"));
    ASSERT_NE(lbl, nullptr);
    // The label's centre is given in the box's coordinates, and the click still changes the value.
    QTest::mouseClick(box, Qt::LeftButton, {}, lbl->geometry().center());
    EXPECT_EQ(box->value(), XpCheckBox::Checked);
}

TEST_F(XpCheckBoxTest, SpaceBarRaisesClickTwiceAndAdvancesOnce)
{
    QStringList order;
    QList<int> keyAscii;
    // KeyDown and KeyPress pass their codes by reference, so a receiver can change them; KeyUp
    // passes copies.
    QObject::connect(box, &XpCheckBox::KeyDown, box,
                     [&](qint16& code, qint16&) { order << QStringLiteral("KeyDown %1").arg(code); });
    QObject::connect(box, &XpCheckBox::KeyPress, box, [&](qint16& ascii) {
        order << QStringLiteral("KeyPress");
        keyAscii << ascii;
    });
    QObject::connect(box, &XpCheckBox::KeyUp, box,
                     [&](qint16 code, qint16) { order << QStringLiteral("KeyUp %1").arg(code); });
    QObject::connect(box, &XpCheckBox::Click, box, [&] { order << QStringLiteral("Click"); });

    box->setFocus();
    QTest::keyPress(box, Qt::Key_Space);
    // While the space bar is down the box shows the pressed look, and the value has not yet
    // changed.
    EXPECT_EQ(box->look(), boxstrip::Pressed);
    EXPECT_EQ(box->value(), XpCheckBox::Unchecked);
    QTest::keyRelease(box, Qt::Key_Space);
    // The value advances only on release.
    EXPECT_EQ(box->value(), XpCheckBox::Checked);
    // Click is raised once with the press and again with the release, while the value moves from
    // Unchecked to Checked only once.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("KeyDown 32"), QStringLiteral("KeyPress"), QStringLiteral("Click"),
                           QStringLiteral("KeyUp 32"), QStringLiteral("Click")}));
    EXPECT_EQ(keyAscii, QList<int>{32});

    // Other keys raise KeyDown only, and change nothing.
    order.clear();
    QTest::keyClick(box, Qt::Key_A);
    // A letter raises KeyDown with its code 65, and no KeyPress, KeyUp or Click.
    EXPECT_EQ(order, QStringList{QStringLiteral("KeyDown 65")});
    EXPECT_EQ(box->value(), XpCheckBox::Checked);
}

TEST_F(XpCheckBoxTest, BoxShowsTheCellOfValueAndLook)
{
    for (qint32 value : {0, 1, 2}) {
        SCOPED_TRACE(value);
        box->setValue(value);
        leave();
        // The cell index is 4 × value plus the look: 0 normal, 1 hover, 2 pressed, 3 disabled;
        // Greyed (2) disabled gives cell 11, the highest.
        EXPECT_EQ(box->currentCell(), 4 * value + 0);
        QTest::mouseMove(box, QPoint(6, 10));
        EXPECT_EQ(box->currentCell(), 4 * value + 1);
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(6, 10));
        EXPECT_EQ(box->currentCell(), 4 * value + 2);
        // x 150 is past the 120-pixel box, so letting go there leaves the value as it was.
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 10)); // let go outside: no click
        EXPECT_EQ(box->value(), value);
        leave();
        box->setEnabled(false);
        // Disabling selects the fourth cell of the row for the current value.
        EXPECT_EQ(box->currentCell(), 4 * value + 3);
        box->setEnabled(true);
    }
}

TEST_F(XpCheckBoxTest, MouseOutIsRaisedOncePerHoverAfterThePointerLeft)
{
    auto* timer = box->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    // The pointer is polled every 10 ms.
    EXPECT_EQ(timer->interval(), 10);

    QSignalSpy outs(box, &XpCheckBox::MouseOut);
    // x runs from 2 to 72, always inside the box.
    for (int x = 2; x < 80; x += 10)
        QTest::mouseMove(box, QPoint(x, 10));
    // Four timer periods pass with the pointer inside, and no MouseOut may be raised.
    QTest::qWait(40);
    EXPECT_EQ(outs.count(), 0); // still inside
    EXPECT_EQ(box->look(), boxstrip::Hover);

    leave();
    EXPECT_EQ(outs.count(), 1);
    EXPECT_EQ(box->look(), boxstrip::Normal);
    // The timer stops once the hover has ended, so no further MouseOut can follow.
    EXPECT_FALSE(timer->isActive());
    QTest::qWait(40);
    EXPECT_EQ(outs.count(), 1);

    // Held down, the pointer may leave without ending the hover; letting go outside ends it.
    QTest::mouseMove(box, QPoint(6, 10));
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(6, 10));
    // QCursor::setPos moves the real cursor without sending a mouse-move event to the box.
    QCursor::setPos(host.mapToGlobal(Outside));
    QTest::qWait(40);
    // While the button is held, the pointer being outside does not end the hover.
    EXPECT_EQ(outs.count(), 1);
    QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFrom(&host, Outside));
    // Letting go outside ends the hover with the second MouseOut, and raises no Click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outs.count() == 2; }, 2000));
    EXPECT_EQ(box->value(), XpCheckBox::Unchecked);
}

TEST_F(XpCheckBoxTest, FocusKeepsTheHoverLookUntilLostWithThePointerOutside)
{
    auto* timer = box->findChild<QTimer*>(QStringLiteral("Timer1"));
    QSignalSpy outs(box, &XpCheckBox::MouseOut);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QTest::qWait(40);
    // Focus alone gives the hover look, and the timer is not running.
    EXPECT_EQ(box->look(), boxstrip::Hover);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(outs.count(), 0);

    other->setFocus();
    // Losing focus while the pointer is outside ends the hover and raises MouseOut once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->look() == boxstrip::Normal; }, 2000));
    EXPECT_EQ(outs.count(), 1);
}

TEST(XpCheckBoxProperties, ReadDefaultsRefusedValuesAndRoundTrip)
{
    XpCheckBox box;
    PropertyBag bag;
    // 7 is not a valid value, so reading it leaves the box Unchecked.
    bag.WriteProperty(QStringLiteral("Value"), 7);
    box.ReadProperties(bag);
    EXPECT_EQ(box.caption(), QStringLiteral("CheckBox1"));
    EXPECT_EQ(box.value(), XpCheckBox::Unchecked);
    EXPECT_EQ(box.backColor(), units::SysButtonFace);
    EXPECT_EQ(box.foreColor(), 0u);
    // Only 0 to 2 are accepted; 3 and -1 are refused.
    EXPECT_FALSE(box.setValue(3));
    EXPECT_FALSE(box.setValue(-1));
    // Unchecked in the normal look is cell 0.
    EXPECT_EQ(box.currentCell(), 0);

    box.setValue(XpCheckBox::Greyed);
    box.setCaption(QStringLiteral("只在标题中查找"));
    box.setCheckBoxLook(3);
    box.setForeColor(0x0000FF);
    PropertyBag saved;
    box.WriteProperties(saved);
    XpCheckBox reread;
    reread.ReadProperties(saved);
    EXPECT_EQ(reread.value(), XpCheckBox::Greyed);
    EXPECT_EQ(reread.caption(), QStringLiteral("只在标题中查找"));
    EXPECT_EQ(reread.checkBoxLook(), 3);
    EXPECT_EQ(reread.foreColor(), 0x0000FFu);
    // BackColor still holds its default, so it is not written.
    EXPECT_FALSE(saved.contains(QStringLiteral("BackColor"))); // equal to its default
}

class XpCheckBoxFocusTest : public XpCheckBoxTest, public ::testing::WithParamInterface<qreal>
{
};

TEST_P(XpCheckBoxFocusTest, FocusFrameHugsTheCaptionWithAllFourEdges)
{
    const qreal dpr = GetParam();
    // A red caption tells the caption's ink apart from the black dotted frame.
    box->setForeColor(0x0000FF);
    const QColor frameColor = box->palette().color(QPalette::WindowText);
    for (int height : {20, 16, 30}) {
        SCOPED_TRACE(height);
        // The control is made 200 pixels wide so the frame's right end can be checked against the
        // far edge.
        box->setGeometry(20, 20, 200, height);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        // The part right of the box, which has artwork of its own.
        const QImage full = rendering::renderAt(*box, dpr);
        // The first 14 logical pixels, in device pixels, are cut off so the box glyph is not taken
        // for frame or caption.
        const int boxEnd = int(14 * dpr);
        const QImage image = full.copy(boxEnd, 0, full.width() - boxEnd, full.height());
        // Only pixels exactly in the text colour count as frame, so anti-aliased caption ink is
        // left out.
        const QRect frame = rendering::boundsOf(image, [&](QColor c) { return c == frameColor; });
        ASSERT_FALSE(frame.isEmpty());
        // Each edge has its dots: every other pixel along it, or near enough at 2x.
        const auto dotsOnRow = [&](int y) {
            int n = 0;
            for (int x = frame.left(); x <= frame.right(); ++x)
                n += image.pixelColor(x, y) == frameColor;
            return n;
        };
        const auto dotsOnColumn = [&](int x) {
            int n = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                n += image.pixelColor(x, y) == frameColor;
            return n;
        };
        // A dotted edge lights about every other pixel, half its length; a quarter leaves room for
        // the uneven dots at 2x.
        EXPECT_GE(dotsOnRow(frame.top()), frame.width() / 4);
        EXPECT_GE(dotsOnRow(frame.bottom()), frame.width() / 4);
        EXPECT_GE(dotsOnColumn(frame.left()), frame.height() / 4);
        EXPECT_GE(dotsOnColumn(frame.right()), frame.height() / 4);
        // The frame ends just after the caption, far from the control's right edge.
        const QRect caption = rendering::boundsOf(
            image, [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; });
        ASSERT_FALSE(caption.isEmpty());
        // The frame may stand at most 4 × dpr past the caption on the right and 6 × dpr before it
        // on the left.
        EXPECT_LE(frame.right(), caption.right() + 4 * dpr);
        EXPECT_GE(frame.left(), caption.left() - 6 * dpr);
        EXPECT_LT(frame.right(), image.width() - 40 * dpr);
        // Focus moves away so the next height starts with the frame gone.
        other->setFocus();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, XpCheckBoxFocusTest, ::testing::Values(1.0, 2.0));
