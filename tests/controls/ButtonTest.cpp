// SPDX-License-Identifier: MIT
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QColor centreColor(QWidget& w)
{
    return w.grab().toImage().pixelColor(w.width() / 2, 2);
}

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(200, 100);
        // The program's interface face; left to fallback, a thin Kai face may draw the caption
        // without one pixel of the full text colour.
        host.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
        button = new Button(QStringLiteral("确定"), &host);
        button->setGeometry(20, 20, 100, 30);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        QTest::mouseMove(&host, QPoint(190, 90));
    }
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
    EXPECT_EQ(button->fillColor(), 0x87CDFCu);
    EXPECT_EQ(button->edge(), Button::Edge::Raised);
    const int afterEntry = counter.paints;
    EXPECT_GE(afterEntry, 1);

    for (int x = 12; x < 60; x += 6) {
        QTest::mouseMove(button, QPoint(x, 12));
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, afterEntry);

    QTest::mouseMove(&host, QPoint(190, 90));
    EXPECT_EQ(button->fillColor(), units::SysButtonFace);
    EXPECT_EQ(button->edge(), Button::Edge::None);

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

    QTest::mouseMove(button, QPoint(150, 10)); // outside the face, button still held
    EXPECT_EQ(button->fillColor(), units::SysButtonFace);
    EXPECT_EQ(button->edge(), Button::Edge::None);

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonTest, ClickRaisesEventsInOrderWithTwipCoordinates)
{
    QStringList order;
    QList<QVariantList> downArgs;
    QObject::connect(button, &Button::MouseDown, button, [&](qint16 b, qint16 s, float x, float y) {
        order << "MouseDown";
        downArgs << QVariantList{b, s, x, y};
    });
    QObject::connect(button, &Button::MouseUp, button,
                     [&](qint16, qint16, float, float) { order << "MouseUp"; });
    QObject::connect(button, &Button::Click, button, [&] { order << "Click"; });

    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 4));
    EXPECT_EQ(order, (QStringList{"MouseDown", "MouseUp", "Click"}));
    ASSERT_EQ(downArgs.size(), 1);
    EXPECT_EQ(downArgs[0], (QVariantList{qint16(1), qint16(2), 150.0f, 60.0f}));
    EXPECT_EQ(button->fillColor(), units::SysButtonFace);
}

TEST_F(ButtonTest, KeyboardAndDisabledState)
{
    QSignalSpy clicks(button, &Button::Click);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 2);
    // The caption is drawn in the palette's disabled text colour.
    const QImage face = button->grab().toImage();
    const QColor disabledText = button->palette().color(QPalette::Disabled, QPalette::ButtonText);
    bool greyedText = false;
    for (int x = 0; x < face.width() && !greyedText; ++x)
        for (int y = 0; y < face.height() && !greyedText; ++y)
            greyedText = face.pixelColor(x, y) == disabledText;
    EXPECT_TRUE(greyedText);
}

TEST_F(ButtonTest, SavedSetWithoutMouseOnColorHoversInButtonTextColour)
{
    PropertyBag bag;
    bag.WriteProperty("Caption", QStringLiteral("取消"));
    bag.WriteProperty("BackColor", 0xFFFFFFu);
    button->ReadProperties(bag);
    EXPECT_EQ(button->caption(), QStringLiteral("取消"));
    EXPECT_EQ(button->mouseOnColor(), units::SysButtonText);

    QTest::mouseMove(button, QPoint(10, 10));
    EXPECT_EQ(centreColor(*button), button->palette().color(QPalette::ButtonText));

    // A new control hovers in its own orange.
    Button fresh(&host);
    fresh.setGeometry(20, 60, 100, 30);
    fresh.show();
    QTest::mouseMove(&fresh, QPoint(10, 10));
    EXPECT_EQ(centreColor(fresh), QColor(0xFC, 0xCD, 0x87));
}

TEST(ButtonProperties, ReadDefaultsAndSavedNames)
{
    struct Case
    {
        const char* savedName;
        quint32 (Button::*getter)() const;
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
        EXPECT_EQ((loaded.*c.getter)(), c.readDefault);
        const bool differs = (fresh.*c.getter)() != c.readDefault;
        EXPECT_EQ(saved.names().contains(QLatin1String(c.savedName)), differs);
        Button reread;
        reread.ReadProperties(saved);
        EXPECT_EQ((reread.*c.getter)(), (fresh.*c.getter)());
    }

    fresh.setButtonStyle(Button::PictureAbove);
    fresh.setIfDraw(true);
    fresh.setEnabled(false);
    fresh.WriteProperties(saved);
    EXPECT_TRUE(saved.names().contains("style"));
    Button reread;
    reread.ReadProperties(saved);
    EXPECT_EQ(reread.buttonStyle(), Button::PictureAbove);
    EXPECT_TRUE(reread.ifDraw());
    EXPECT_FALSE(reread.isEnabled());
}
