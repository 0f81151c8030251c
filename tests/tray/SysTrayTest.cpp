// SPDX-License-Identifier: MIT
// The tray control's state machine, its dispatch of notifications, the mapping of what the desktop
// reports, and its saved properties.
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/PropertyBag.h"
#include "platform/notifyicon/NotifyIcon.h"
#include "tray/SysTray.h"
#include "tray/TrayAbout.h"

namespace rec = notifyicon::record;

namespace {

// One notify-icon call as the tap sees it: the operation and the flags word read from the record,
// which is all these tests compare.
struct Call
{
    quint32 operation;
    quint32 flags;
};

// Records every call the control makes and every event it raises, in order.
class SysTrayTest : public ::testing::Test
{
protected:
    // Both hooks are set before the control is made, so any call it sends, even while it is being
    // built, already goes through the area check and is recorded; the lambdas capture this
    // fixture's areaExists and calls.
    void SetUp() override
    {
        notifyicon::setNotificationAreaCheck([this] { return areaExists; });
        notifyicon::setRecordTap([this](quint32 operation, const QByteArray& record) {
            calls.push_back({operation, rec::readU32(record, rec::Flags)});
        });
        tray = std::make_unique<SysTray>();
        watch(*tray);
    }
    // The control is destroyed first, while the tap is still set, so a delete sent on destruction
    // is recorded into a fixture that still exists; only then are the hooks cleared so the next
    // test starts without them.
    void TearDown() override
    {
        tray.reset();
        notifyicon::setRecordTap({});
        notifyicon::setNotificationAreaCheck({});
    }

    // Each handler appends the event name and, for button events, the button number, so tests
    // compare against lists such as "MouseDown 2"; the coordinates passed by reference are
    // ignored.
    void watch(SysTray& control)
    {
        QObject::connect(&control, &SysTray::MouseMove, &control,
                         [this](qint32&, qint32&, qint32&) { events << QStringLiteral("MouseMove"); });
        QObject::connect(&control, &SysTray::MouseDown, &control,
                         [this](qint16& b, qint32&, qint32&, qint32&) {
                             events << QStringLiteral("MouseDown %1").arg(b);
                         });
        QObject::connect(&control, &SysTray::MouseUp, &control, [this](qint16& b, qint32&, qint32&, qint32&) {
            events << QStringLiteral("MouseUp %1").arg(b);
        });
        QObject::connect(&control, &SysTray::MouseDblClick, &control,
                         [this](qint16& b, qint32&, qint32&, qint32&) {
                             events << QStringLiteral("MouseDblClick %1").arg(b);
                         });
        QObject::connect(&control, &SysTray::BlebTipShow, &control,
                         [this] { events << QStringLiteral("BlebTipShow"); });
        QObject::connect(&control, &SysTray::BlebTipHide, &control,
                         [this] { events << QStringLiteral("BlebTipHide"); });
        QObject::connect(&control, &SysTray::BlebTipClick, &control,
                         [this] { events << QStringLiteral("BlebTipClick"); });
    }

    // Counts the recorded calls of one operation, e.g. an add followed by two modifies gives
    // count(NIM_MODIFY) == 2.
    int count(quint32 operation) const
    {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const Call& c) { return c.operation == operation; }));
    }

    // Delivers a notification as the desktop would: message 1025 to the control's window with the
    // code in the last parameter; 1025 is the same value the notify record carries at offset 16.
    void notify(quint32 code) { windows::SendMessage(tray->hWnd(), 1025, 0, qintptr(code)); }

    // Read by the area check on every call, so a test can make the notification area vanish and
    // come back by flipping it.
    bool areaExists = true;
    // Tests clear this between steps so that count() covers only the calls made after that point.
    std::vector<Call> calls;
    QStringList events;
    std::unique_ptr<SysTray> tray;
};

} // namespace

TEST_F(SysTrayTest, InTrayAddsOnceRemovesOnlyWhatWasAddedAndStoresInDesignMode)
{
    QSignalSpy changed(tray.get(), &SysTray::PropertyChanged);
    tray->setInTray(false); // never added: nothing to do, nothing sent
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(changed.count(), 0);

    // The second setInTray(true) sends no second add and raises no second PropertyChanged, so the
    // change notice follows the value, not the number of calls.
    tray->setInTray(true);
    tray->setInTray(true);
    EXPECT_EQ(count(notifyicon::NIM_ADD), 1);
    EXPECT_TRUE(tray->iconAdded());
    // The registered icon for this window and id 0 exists exactly while the icon is added, as the
    // lookup after the delete below shows.
    EXPECT_NE(notifyicon::trayIconFor(tray->hWnd(), 0), nullptr);
    EXPECT_EQ(changed.count(), 1);

    tray->setInTray(false);
    EXPECT_EQ(count(notifyicon::NIM_DELETE), 1);
    EXPECT_FALSE(tray->iconAdded());
    EXPECT_EQ(notifyicon::trayIconFor(tray->hWnd(), 0), nullptr);
    // The window procedure is the old one again: notifications reach no control.
    notify(notifyicon::WM_LBUTTONUP);
    EXPECT_TRUE(events.isEmpty());

    // In a form designer the value is kept, and saved, but no icon is added or removed.
    calls.clear();
    // setUserMode(false) puts the control in design mode: from here setInTray only stores the
    // value, WriteProperties saves it, and neither setting sends a call.
    tray->setUserMode(false);
    tray->setInTray(true);
    EXPECT_TRUE(tray->InTray());
    PropertyBag bag;
    tray->WriteProperties(bag);
    EXPECT_TRUE(bag.ReadProperty(QStringLiteral("InTray")).toBool());
    tray->setInTray(false);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SysTrayTest, ChangesUpdateTheIconOnlyWhileItIsAdded)
{
    // Before the add, text changes send nothing; after it, each of the three setters sends exactly
    // one modify, all with the same flags because the tip text is not empty.
    tray->setTrayToolTip(QStringLiteral("一"));
    tray->setTipTitle(QStringLiteral("二"));
    EXPECT_TRUE(calls.empty());
    tray->setInTray(true);
    calls.clear();
    tray->setTrayToolTip(QStringLiteral("三"));
    tray->setTipIcon(SysTray::ICON_INFO);
    tray->setTipTimeOut(2000);
    ASSERT_EQ(count(notifyicon::NIM_MODIFY), 3);
    for (const Call& c : calls)
        EXPECT_EQ(c.flags, 1u | 2u | 4u);
    // A picture that is not an icon is ignored; an icon is taken.
    calls.clear();
    // Neither a plain pixmap nor a null icon sends anything; only the non-null QIcon below sends a
    // modify, and the registered icon then shares its cacheKey with TrayIcon(), so the same image
    // was passed on.
    tray->setTrayIcon(QVariant::fromValue(QPixmap(16, 16)));
    tray->setTrayIcon(QVariant::fromValue(QIcon()));
    EXPECT_TRUE(calls.empty());
    QPixmap red(16, 16);
    red.fill(Qt::red);
    tray->setTrayIcon(QVariant::fromValue(QIcon(red)));
    EXPECT_EQ(count(notifyicon::NIM_MODIFY), 1);
    EXPECT_EQ(notifyicon::trayIconFor(tray->hWnd(), 0)->icon().cacheKey(), tray->TrayIcon().cacheKey());
}

TEST_F(SysTrayTest, EachNotificationRaisesOneEvent)
{
    tray->setInTray(true);
    // The rows run in order against one control, so the balloon rows depend on the ones before:
    // whether 1026, 1027 and 1028 raise anything depends on whether a balloon is marked as showing
    // at that point.
    const struct
    {
        quint32 code;
        const char* event; // empty: nothing
    } cases[] = {
        {512, "MouseMove"},
        {513, "MouseDown 1"},
        {514, "MouseUp 1"},
        {515, "MouseDblClick 1"},
        {516, "MouseDown 2"},
        {517, "MouseUp 2"},
        {518, "MouseDblClick 2"},
        {519, "MouseDown 4"},
        {520, "MouseUp 4"},
        {521, "MouseDblClick 4"},
        {1027, ""}, // hidden while none was shown
        {1028, ""}, // timed out while none was shown
        {1026, "BlebTipShow"},
        {1026, ""}, // shown twice: raised once
        {1027, "BlebTipHide"},
        {1026, "BlebTipShow"},
        {1028, "BlebTipHide"},
        {1029, "BlebTipClick"},
        {1027, ""}, // a click ends the balloon
        {1025, ""},
        {0, ""},
        {9999, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        events.clear();
        notify(c.code);
        // An empty event text means the code must raise nothing at all.
        EXPECT_EQ(events, *c.event ? QStringList{QLatin1String(c.event)} : QStringList{});
    }
}

TEST_F(SysTrayTest, MouseMoveInBalloonModeBringsTheBalloonBackFirst)
{
    tray->setTrayToolTip(QStringLiteral("有新文章"));
    tray->setInTray(true);
    tray->setTipBleb(true); // shows the balloon: a modify with the balloon flags
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().operation, notifyicon::NIM_MODIFY);
    EXPECT_EQ(calls.back().flags, 1u | 2u | 4u | 8u | 16u);
    // Marks the balloon as up; without it the first hover below would ask for the balloon again.
    notify(notifyicon::NIN_BALLOONSHOW);

    // While it shows, hovering asks for nothing; once gone, hovering shows it again.
    calls.clear();
    notify(notifyicon::WM_MOUSEMOVE);
    EXPECT_TRUE(calls.empty());
    // The timeout marks the balloon gone, so the next hover must send exactly one modify carrying
    // the balloon flags.
    notify(notifyicon::NIN_BALLOONTIMEOUT);
    // This handler runs inside the MouseMove event and finds the modify already recorded, which
    // proves the order: balloon request first, then the event.
    QObject::connect(tray.get(), &SysTray::MouseMove, tray.get(), [this](qint32&, qint32&, qint32&) {
        EXPECT_EQ(count(notifyicon::NIM_MODIFY), 1); // the balloon was asked for before the event
    });
    notify(notifyicon::WM_MOUSEMOVE);
    EXPECT_EQ(count(notifyicon::NIM_MODIFY), 1);
    EXPECT_EQ(calls.back().flags, 1u | 2u | 4u | 8u | 16u);
}

TEST_F(SysTrayTest, DesktopActivationsArriveAsTheSystemsSequences)
{
    tray->setInTray(true);
    // activated and messageClicked are emitted straight on the registered QSystemTrayIcon,
    // standing in for what the desktop reports without a real tray.
    QSystemTrayIcon* icon = notifyicon::trayIconFor(tray->hWnd(), 0);
    ASSERT_NE(icon, nullptr);
    const struct
    {
        QSystemTrayIcon::ActivationReason reason;
        QStringList expected;
    } cases[] = {
        {QSystemTrayIcon::Trigger,
         {QStringLiteral("MouseMove"), QStringLiteral("MouseDown 1"), QStringLiteral("MouseUp 1")}},
        {QSystemTrayIcon::Context,
         {QStringLiteral("MouseMove"), QStringLiteral("MouseDown 2"), QStringLiteral("MouseUp 2")}},
        {QSystemTrayIcon::DoubleClick,
         {QStringLiteral("MouseMove"), QStringLiteral("MouseDblClick 1"), QStringLiteral("MouseUp 1")}},
        {QSystemTrayIcon::MiddleClick,
         {QStringLiteral("MouseMove"), QStringLiteral("MouseDown 4"), QStringLiteral("MouseUp 4")}},
    };
    // Each reason becomes three events with a move first; a double-click gives MouseDblClick then
    // MouseUp, with no MouseDown.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.reason));
        events.clear();
        Q_EMIT icon->activated(c.reason);
        EXPECT_EQ(events, c.expected);
    }
    events.clear();
    Q_EMIT icon->messageClicked();
    EXPECT_EQ(events, QStringList{QStringLiteral("BlebTipClick")});

    // A handler that takes the icon away ends the sequence there, safely.
    events.clear();
    // Removing the icon from inside the double-click handler drops the MouseUp that would follow;
    // the short wait afterwards lets any queued work run while the control still exists.
    QObject::connect(tray.get(), &SysTray::MouseDblClick, tray.get(),
                     [this](qint16&, qint32&, qint32&, qint32&) { tray->setInTray(false); });
    Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(events, (QStringList{QStringLiteral("MouseMove"), QStringLiteral("MouseDblClick 1")}));
    QTest::qWait(10);
}

TEST_F(SysTrayTest, BalloonIsReportedShownThenTimedOut)
{
    tray->setTrayToolTip(QStringLiteral("已保存"));
    tray->setTipBleb(true);
    // A 60 ms timeout keeps the test short: both the show and the hide are expected well within
    // the two-second waits below.
    tray->setTipTimeOut(60);
    tray->setInTray(true); // the add itself carries the balloon
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().flags, 1u | 2u | 4u | 8u | 16u);
    EXPECT_TRUE(events.isEmpty()); // reported once up, not from inside the add
    // The show is reported later from the event loop, so it is waited for rather than checked at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.contains(QStringLiteral("BlebTipShow")); }, 2000));
    EXPECT_TRUE(tray->balloonShowing());
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.contains(QStringLiteral("BlebTipHide")); }, 2000));
    EXPECT_EQ(events, (QStringList{QStringLiteral("BlebTipShow"), QStringLiteral("BlebTipHide")}));
}

TEST_F(SysTrayTest, WithoutANotificationAreaTheIconWaitsAndAppearsLater)
{
    // With no area the icon object is still made but stays hidden, and is still hidden 200 ms
    // later, so nothing shows it before the area exists.
    areaExists = false;
    tray->setInTray(true);
    QSystemTrayIcon* icon = notifyicon::trayIconFor(tray->hWnd(), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isVisible());
    QTest::qWait(200);
    EXPECT_FALSE(icon->isVisible());
    // Once the check returns true the icon must become visible within one retry interval plus two
    // seconds of slack.
    areaExists = true;
    EXPECT_TRUE(QTest::qWaitFor([icon] { return icon->isVisible(); }, notifyicon::RetryIntervalMs + 2000));
}

TEST_F(SysTrayTest, TerminationRemovesTheIcon)
{
    tray->setInTray(true);
    // The handle is taken before the control is destroyed, since it is needed for the lookup
    // afterwards.
    const windows::HWND hwnd = tray->hWnd();
    // Destroying a control whose icon is added sends exactly one delete and unregisters the icon.
    tray.reset();
    EXPECT_EQ(count(notifyicon::NIM_DELETE), 1);
    EXPECT_EQ(notifyicon::trayIconFor(hwnd, 0), nullptr);
}

TEST_F(SysTrayTest, PropertiesLoadInOrderWithDefaultsAndSaveEveryValue)
{
    // The order in which properties are both written and read; InTray comes first, so on load the
    // icon is added before the later values, which then update it.
    const QStringList order{QStringLiteral("InTray"),    QStringLiteral("TrayToolTip"),
                            QStringLiteral("TrayIcon"),  QStringLiteral("TipBleb"),
                            QStringLiteral("TipTitle"),  QStringLiteral("TipIcon"),
                            QStringLiteral("TipTimeOut")};
    // A new control's values.
    EXPECT_FALSE(tray->InTray());
    EXPECT_EQ(tray->TrayToolTip(), QStringLiteral("Tavix 托盘控件"));
    EXPECT_FALSE(tray->TrayIcon().isNull());
    EXPECT_EQ(tray->TipTimeOut(), 10000);

    PropertyBag saved;
    tray->WriteProperties(saved);
    EXPECT_EQ(saved.writeOrder(), order);
    EXPECT_EQ(saved.names().size(), 7); // defaults are written too
    EXPECT_EQ(saved.ReadProperty(QStringLiteral("TipTimeOut")).toInt(), 10000);
    EXPECT_EQ(saved.ReadProperty(QStringLiteral("TipTitle")).toString(), QString());

    // loaded is given non-default values first, so reading an empty bag shows that each missing
    // property is reset to its default rather than kept.
    SysTray loaded;
    loaded.setTrayToolTip(QStringLiteral("x"));
    loaded.setTipTimeOut(5);
    // Reading an empty bag still records each name asked for, so readOrder checks the order even
    // with nothing stored.
    const PropertyBag empty;
    loaded.ReadProperties(empty);
    EXPECT_EQ(empty.readOrder(), order);
    EXPECT_FALSE(loaded.InTray());
    EXPECT_EQ(loaded.TrayToolTip(), QStringLiteral("Tavix 托盘控件"));
    EXPECT_FALSE(loaded.TipBleb());
    EXPECT_EQ(loaded.TipTitle(), QString());
    EXPECT_EQ(loaded.TipIcon(), SysTray::ICON_NONE);
    EXPECT_EQ(loaded.TipTimeOut(), 10000);
    // The icon's default is the control's own picture, which is the last icon it took.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon redIcon(red);
    loaded.setTrayIcon(QVariant::fromValue(redIcon));
    loaded.ReadProperties(PropertyBag());
    EXPECT_EQ(loaded.TrayIcon().cacheKey(), redIcon.cacheKey());

    // Saved as in the tray: the icon is added first and the later values update it.
    PropertyBag inTray;
    // Only three values are stored and the rest fall back to defaults; the first call must be the
    // add, and the tooltip read after it must reach the icon.
    inTray.WriteProperty(QStringLiteral("InTray"), true);
    inTray.WriteProperty(QStringLiteral("TrayToolTip"), QStringLiteral("Scrivora"));
    inTray.WriteProperty(QStringLiteral("TipTimeOut"), 3000);
    calls.clear();
    SysTray restored;
    restored.ReadProperties(inTray);
    // At least the add and one modify after it.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().operation, notifyicon::NIM_ADD);
    EXPECT_EQ(count(notifyicon::NIM_ADD), 1);
    EXPECT_EQ(notifyicon::trayIconFor(restored.hWnd(), 0)->toolTip(), QStringLiteral("Scrivora"));
}

TEST_F(SysTrayTest, AboutBoxAndSize)
{
    QString caption;
    QStringList lines;
    // The hook receives the dialog in place of showing it, so ShowAbout returns at once and the
    // caption and lines can be read; it is static for the class, so it is cleared right after.
    SysTray::setModalHook([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto& about = static_cast<TrayAbout&>(dialog);
        lines << about.nameLine() << about.versionLine();
    });
    tray->ShowAbout();
    SysTray::setModalHook({});
    EXPECT_EQ(caption, QStringLiteral("关于 Tavix Traylum32 控件"));
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Tavix Traylum32 ActiveX 控件"), QStringLiteral("版本 1.0.0")}));

    // Any requested size is replaced by the fixed 34 by 34.
    tray->resize(200, 10);
    EXPECT_EQ(tray->size(), QSize(34, 34)); // 510 twips
}
