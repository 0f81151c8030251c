// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeySequence>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "controls/Button.h"
#include "controls/XpCheckBox.h"

// Assistive technology sees what the self-painted controls are and can operate them.
TEST(ControlAccessibility, RolesNamesStatesAndDefaultActions)
{
    Button button(QStringLiteral("确定"));
    QSignalSpy clicks(&button, &Button::Click);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->role(), QAccessible::Button);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("确定"));
    ASSERT_NE(b->actionInterface(), nullptr);
    // The press action emits Click just as a mouse click would.
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    // The access-key marker is not read out; the key is offered as the shortcut.
    button.setCaption(QStringLiteral("添加(&A) && 保存"));
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("添加(A) & 保存"));
    EXPECT_EQ(b->text(QAccessible::Accelerator),
              QKeySequence(Qt::ALT | Qt::Key_A).toString(QKeySequence::NativeText));

    XpCheckBox box(QStringLiteral("全文"));
    // The greyed value is reported as a mixed check state.
    box.setValue(XpCheckBox::Greyed);
    QAccessibleInterface* c = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::CheckBox);
    EXPECT_EQ(c->text(QAccessible::Name), QStringLiteral("全文"));
    EXPECT_TRUE(c->state().checkStateMixed);
    ASSERT_NE(c->actionInterface(), nullptr);
    // Toggling leaves the greyed state for Unchecked, and the next toggle checks the box.
    c->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(box.value(), XpCheckBox::Unchecked);
    c->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(c->state().checked);
}
