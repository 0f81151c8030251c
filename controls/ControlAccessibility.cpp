// SPDX-License-Identifier: MIT
#include "controls/ControlAccessibility.h"

#include <QAccessibleWidget>
#include <QKeySequence>

#include "controls/Button.h"
#include "controls/XpCheckBox.h"

namespace {

// Accessible interface for Button; the name is plainCaption, so a screen reader never reads out
// the "&" marker.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(Button* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* button = static_cast<Button*>(widget());
        if (t == QAccessible::Name)
            return button->plainCaption();
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button->caption()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // The press action emits Click directly, without the pressed look, and does nothing while
        // the button is disabled.
        if (name == pressAction() && widget()->isEnabled())
            Q_EMIT static_cast<Button*>(widget())->Click();
    }
};

class CheckBoxAccessible : public QAccessibleWidget
{
public:
    explicit CheckBoxAccessible(XpCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return box()->caption();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // checked and checkStateMixed both follow the box's value; an unchecked box has neither
        // set.
        s.checked = box()->value() == XpCheckBox::Checked;
        s.checkStateMixed = box()->value() == XpCheckBox::Greyed;
        return s;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() && box()->isEnabled())
            box()->click();
    }

private:
    XpCheckBox* box() const { return static_cast<XpCheckBox*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("Button"))
        return new ButtonAccessible(static_cast<Button*>(object));
    if (className == QLatin1String("XpCheckBox"))
        return new CheckBoxAccessible(static_cast<XpCheckBox*>(object));
    // For any other class, nullptr lets Qt fall back to its other factories and built-in
    // interfaces.
    return nullptr;
}

} // namespace

namespace controlaccessibility {

void install()
{
    // A function-local static is initialised once, so the factory is registered a single time
    // however many controls call install().
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace controlaccessibility
