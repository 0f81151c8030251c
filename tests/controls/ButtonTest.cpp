// SPDX-License-Identifier: MIT
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Rendering.h"
#include "controls/Button.h"
#include "controls/PropertyBag.h"

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only paint events are counted; every other event type passes through untouched.
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint reach the widget, so counting never suppresses drawing.
        return false;
    }
};

QColor centreColor(QWidget& w)
{
    // Samples the grabbed widget at its horizontal centre, two pixels below the top, a point on
    // the face.
    return w.grab().toImage().pixelColor(w.width() / 2, 2);
}

// The caption pixel that differs most from the face, with the caption in a large bold face.
QColor strongestInk(Button& button)
{
    // The larger bold font stays set on the button after this helper returns, so later renders use
    // it too.
    QFont big = button.font();
    big.setPixelSize(24);
    big.setBold(true);
    button.setFont(big);
    const QImage image = rendering::renderAt(button, 1.0);
    // Pixel (1,1) is taken as the face colour; the caption is assumed not to reach that corner.
    const QColor face = image.pixelColor(1, 1);
    QColor strongest = face;
    // Keeps the pixel whose largest channel difference from the face is greatest; ties keep the
    // first one met, and a blank face returns the face colour itself.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rendering::distance(image.pixelColor(x, y), face) > rendering::distance(strongest, face))
                strongest = image.pixelColor(x, y);
    return strongest;
}

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The button spans x 20 to 119 and y 20 to 49 of this 200 by 100 host.
        host.resize(200, 100);
        button = new Button(QStringLiteral("确定"), &host);
        button->setGeometry(20, 20, 100, 30);
        host.show();
        host.activateWindow();
        // Mouse and key events sent before the window is active may not arrive, so each test stops
        // here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        // (190, 90) lies outside the button, so every test starts without hover.
        QTest::mouseMove(&host, QPoint(190, 90));
    }
    // Moving away again ends any hover left over, so it does not carry into the next test.
    void TearDown() override { QTest::mouseMove(&host, QPoint(190, 90)); }

    QWidget host;
    Button* button = nullptr;
};

} // namespace

TEST_F(ButtonTest, HoverLightsTheFaceOnceOnEntryAndAgainAfterLeaving)
{
    PaintCounter counter;
    button->installEventFilter(&counter);
    QTest::mouseMove(button, QPoint(10, 10));
    QApplication::processEvents();
    // Colours are held with red in the low byte: 0x87CDFC is red 0xFC, green 0xCD, blue 0x87, the
    // orange the hover test at the end reads from the screen.
    EXPECT_EQ(button->fillColor(), 0x87CDFCu);
    EXPECT_EQ(button->edge(), Button::Edge::Raised);
    const int afterEntry = counter.paints;
    EXPECT_GE(afterEntry, 1);

    // Moves from x 12 to 54 stay on the face, so the hover look must not be painted again.
    for (int x = 12; x < 60; x += 6) {
        QTest::mouseMove(button, QPoint(x, 12));
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, afterEntry);

    // Leaving the face puts back the system button face and drops the raised edge.
    QTest::mouseMove(&host, QPoint(190, 90));
    EXPECT_EQ(button->fillColor(), units::SysButtonFace);
    EXPECT_EQ(button->edge(), Button::Edge::None);

    // Entering again lights the face again, so the hover state was fully reset on leaving.
    QTest::mouseMove(button, QPoint(30, 10));
    EXPECT_EQ(button->fillColor(), 0x87CDFCu);
}

TEST_F(ButtonTest, PressSinksTheFaceAndLeavingWhileDownRestoresTheNormalLook)
{
    QSignalSpy clicks(button, &Button::Click);
    QTest::mouseMove(button, QPoint(10, 10));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->fillColor(), 0xC5D6D9u);
    EXPECT_EQ(button->edge(), Button::Edge::Sunken);

    // x 150 is past the button's 100-pixel width.
    QTest::mouseMove(button, QPoint(150, 10)); // outside the face, button still held
    EXPECT_EQ(button->fillColor(), units::SysButtonFace);
    EXPECT_EQ(button->edge(), Button::Edge::None);

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 10));
    // Letting go outside the face after a press raises no Click.
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonTest, ClickRaisesEventsInOrderWithTwipCoordinates)
{
    QStringList order;
    QList<QVariantList> downArgs;
    QObject::connect(button, &Button::MouseDown, button, [&](qint16 b, qint16 s, float x, float y) {
        order << QStringLiteral("MouseDown");
        downArgs << QVariantList{b, s, x, y};
    });
    QObject::connect(button, &Button::MouseUp, button,
                     [&](qint16, qint16, float, float) { order << QStringLiteral("MouseUp"); });
    QObject::connect(button, &Button::Click, button, [&] { order << QStringLiteral("Click"); });

    // Ctrl held while clicking at (10, 4) makes the shift argument non-zero.
    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 4));
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("MouseDown"), QStringLiteral("MouseUp"), QStringLiteral("Click")}));
    ASSERT_EQ(downArgs.size(), 1);
    // Button 1 is the left button and shift 2 is Ctrl; positions are in twips at 15 per pixel, so
    // x 10 gives 150 and y 4 gives 60.
    EXPECT_EQ(downArgs[0], (QVariantList{qint16(1), qint16(2), 150.0f, 60.0f}));
    // After the release the face is back to the normal button face, not the pressed shade.
    EXPECT_EQ(button->fillColor(), units::SysButtonFace);
}

TEST_F(ButtonTest, KeyboardAndDisabledState)
{
    QSignalSpy clicks(button, &Button::Click);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    // Space and Return each click the focused button once.
    EXPECT_EQ(clicks.count(), 2);

    button->setEnabled(false);
    // A disabled button ignores both the mouse click and the space bar, so the count stays at 2.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 2);
    // The caption is drawn in the palette's disabled text colour. Text is anti-aliased, so an
    // exact pixel of that colour exists only where a stroke covers whole pixels: a large bold
    // caption has such pixels in any face, and its strongest ink must be the greyed colour.
    EXPECT_EQ(strongestInk(*button), button->palette().color(QPalette::Disabled, QPalette::ButtonText));
    button->setEnabled(true);
    // Enabled again, the strongest ink is the normal text colour; the font is still the large bold
    // one set by the first call.
    EXPECT_EQ(strongestInk(*button), button->palette().color(QPalette::ButtonText));
}

TEST_F(ButtonTest, SavedSetWithoutMouseOnColorHoversInButtonTextColour)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("取消"));
    bag.WriteProperty(QStringLiteral("BackColor"), 0xFFFFFFu);
    // The bag holds Caption and BackColor but no MouseOnColor, so that property takes its read
    // default.
    button->ReadProperties(bag);
    EXPECT_EQ(button->caption(), QStringLiteral("取消"));
    EXPECT_EQ(button->mouseOnColor(), units::SysButtonText);

    QTest::mouseMove(button, QPoint(10, 10));
    // The hovered face is painted in the mouse-on colour, here the system button text colour taken
    // from the palette.
    EXPECT_EQ(centreColor(*button), button->palette().color(QPalette::ButtonText));

    // A new control hovers in its own orange.
    Button fresh(&host);
    fresh.setGeometry(20, 60, 100, 30);
    fresh.show();
    QTest::mouseMove(&fresh, QPoint(10, 10));
    // QColor(0xFC, 0xCD, 0x87) is the stored 0x87CDFC read with red in the low byte.
    EXPECT_EQ(centreColor(fresh), QColor(0xFC, 0xCD, 0x87));
}

TEST(ButtonProperties, ReadDefaultsAndSavedNames)
{
    struct Case
    {
        const char* savedName;
        // A pointer to the getter lets one loop check each colour property on several buttons.
        quint32 (Button::*getter)() const;
        // The value ReadProperties uses when the bag has no entry under the saved name.
        quint32 readDefault;
    };
    const Case cases[] = {
        {"BackColor", &Button::backColor, units::SysButtonFace},
        {"ForeColor", &Button::foreColor, units::SysButtonText},
        {"MouseOnColor", &Button::mouseOnColor, units::SysButtonText},
        {"MouseDownColor", &Button::mouseDownColor, units::SysButtonText},
        {"StyleColor", &Button::styleColor, units::SysButtonText},
        {"Style3dColor1", &Button::style3DColor1, units::SysButtonText},
        {"Style3dColor2", &Button::style3DColor2, units::SysButtonText},
    };
    Button loaded;
    // An empty bag gives every property its read default.
    loaded.ReadProperties(PropertyBag());
    EXPECT_EQ(loaded.caption(), QStringLiteral("我的按钮"));
    EXPECT_EQ(loaded.buttonStyle(), 0);
    EXPECT_FALSE(loaded.ifDraw());
    EXPECT_TRUE(loaded.isEnabled());

    // A new control differs from every colour's read default except BackColor and ForeColor, so
    // exactly the others are written, under their exact saved names.
    Button fresh;
    PropertyBag saved;
    fresh.WriteProperties(saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedName);
        // The loaded button shows each read default when nothing was saved.
        EXPECT_EQ((loaded.*c.getter)(), c.readDefault);
        const bool differs = (fresh.*c.getter)() != c.readDefault;
        // The bag leaves out a value equal to its default, so a name is present only where the
        // fresh value differs.
        EXPECT_EQ(saved.names().contains(QLatin1String(c.savedName)), differs);
        Button reread;
        reread.ReadProperties(saved);
        // Either way the reread value matches: a missing name reads back the default, which then
        // equals the fresh value.
        EXPECT_EQ((reread.*c.getter)(), (fresh.*c.getter)());
    }

    fresh.setButtonStyle(Button::PictureAbove);
    fresh.setIfDraw(true);
    fresh.setEnabled(false);
    // Writing into the same bag again replaces the earlier entries instead of adding duplicates.
    fresh.WriteProperties(saved);
    // Button style is saved under the lower-case name "style".
    EXPECT_TRUE(saved.names().contains(QStringLiteral("style")));
    Button reread;
    reread.ReadProperties(saved);
    EXPECT_EQ(reread.buttonStyle(), Button::PictureAbove);
    EXPECT_TRUE(reread.ifDraw());
    EXPECT_FALSE(reread.isEnabled());
}

namespace {

// Columns and rows holding caption ink (pixels that differ clearly from the face colour).
QRect inkBox(const QImage& image, QColor face, int inset)
{
    // The inset drops the outer pixels, so a frame or edge there is not counted as caption ink.
    const QRect inner = image.rect().adjusted(inset, inset, -inset, -inset);
    QRect box;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (rendering::distance(image.pixelColor(x, y), face) > 60)
                box |= QRect(x, y, 1, 1);
    return box;
}

class ButtonLookTest : public ::testing::TestWithParam<qreal>
{
protected:
    void SetUp() override
    {
        container.resize(300, 120);
        // Without auto-fill the container would not paint its Window colour behind the buttons.
        container.setAutoFillBackground(true);
        // A container colour unlike the palette's own button shade shows which one the face takes.
        QPalette pal = container.palette();
        pal.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xD8));
        pal.setColor(QPalette::Button, QColor(0xA0, 0xA0, 0xA0));
        container.setPalette(pal);
    }

    Button* make(const QString& caption, int width)
    {
        auto* button = new Button(caption, &container);
        // children() already includes the new button, so the n-th button goes to y = 10 + 40 × (n
        // - 1): 10, 50, then 90.
        button->setGeometry(10, 10 + 40 * int(container.children().size() - 1), width, 28);
        return button;
    }

    QWidget container;
};

} // namespace

TEST_P(ButtonLookTest, AccessKeyIsUnderlinedAndItsMarkerHidden)
{
    const qreal dpr = GetParam();
    Button* marked = make(QStringLiteral("添加(&A)"), 120);
    Button* plain = make(QStringLiteral("添加(A)"), 120);
    Button* literal = make(QStringLiteral("添加(&&A)"), 120);
    // The face is expected in the container's Window colour, as FaceTakesTheContainerColour
    // checks.
    const QColor face(0xE8, 0xF0, 0xD8);
    const QImage markedImage = rendering::renderAt(*marked, dpr);
    const QRect markedInk = inkBox(markedImage, face, 1);
    const QRect plainInk = inkBox(rendering::renderAt(*plain, dpr), face, 1);
    ASSERT_FALSE(plainInk.isEmpty());
    // Same width as the caption without the marker: the "&" takes no room.
    EXPECT_NEAR(markedInk.width(), plainInk.width(), 2 * dpr);
    EXPECT_NEAR(markedInk.left(), plainInk.left(), 2 * dpr);
    // The underline stands below the letters, under the "A" at the end of the caption.
    EXPECT_GT(markedInk.bottom(), plainInk.bottom());
    int underlineLeft = markedImage.width();
    // The leftmost ink on that bottom row is where the underline starts.
    for (int x = markedInk.left(); x <= markedInk.right(); ++x)
        if (rendering::distance(markedImage.pixelColor(x, markedInk.bottom()), face) > 60)
            underlineLeft = qMin(underlineLeft, x);
    // An underline starting in the right half lies under the final "A", not under the whole
    // caption.
    EXPECT_GT(underlineLeft, markedInk.left() + markedInk.width() / 2);
    // "&&" draws one "&", wider than nothing at all.
    EXPECT_GT(inkBox(rendering::renderAt(*literal, dpr), face, 1).width(), plainInk.width() + 2 * dpr);
}

TEST_P(ButtonLookTest, CaptionThatDoesNotFitIsShortenedNotCut)
{
    const qreal dpr = GetParam();
    const QColor face(0xE8, 0xF0, 0xD8);
    for (int width : {40, 64, 90}) {
        SCOPED_TRACE(width);
        // The caption is far wider than any of these widths, so it must be shortened.
        Button* button = make(QStringLiteral("这是一个放不下的标题"), width);
        const QImage image = rendering::renderAt(*button, dpr);
        // With inset 0 ink right at the edges is counted, which the checks below forbid.
        const QRect ink = inkBox(image, face, 0);
        ASSERT_FALSE(ink.isEmpty());
        // Whole characters only: the ink keeps clear of both sides of the face.
        EXPECT_GE(ink.left(), 2 * dpr);
        EXPECT_LE(ink.right(), image.width() - 1 - 2 * dpr);
        // Deleting the button puts the next one back at y 10 and leaves only one button to
        // measure.
        delete button;
    }
}

TEST_P(ButtonLookTest, FaceTakesTheContainerColour)
{
    const qreal dpr = GetParam();
    Button* button = make(QStringLiteral("确定"), 90);
    const QImage image = rendering::renderAt(*button, dpr);
    // Pixel (2,2) of the rendered face is the container colour, not the palette's grey button
    // shade.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0xE8, 0xF0, 0xD8));
    button->setBackColor(0xFF0000); // a colour of its own stays its own
    // 0xFF0000 holds blue in the high byte, so it is drawn as pure blue.
    EXPECT_EQ(rendering::renderAt(*button, dpr).pixelColor(2, 2), QColor(0x00, 0x00, 0xFF));
}

// Each look test runs at device pixel ratios 1.0 and 2.0.
INSTANTIATE_TEST_SUITE_P(Scales, ButtonLookTest, ::testing::Values(1.0, 2.0));

TEST_F(ButtonTest, AltWithTheAccessKeyClicks)
{
    button->setCaption(QStringLiteral("添加(&A)"));
    QSignalSpy clicks(button, &Button::Click);
    // Alt+A is sent to the host, not the button, so the access key in the caption reaches it from
    // its window.
    QTest::keyClick(&host, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    button->setEnabled(false);
    QTest::keyClick(&host, Qt::Key_A, Qt::AltModifier);
    // A disabled button ignores its access key.
    EXPECT_EQ(clicks.count(), 1);
}
