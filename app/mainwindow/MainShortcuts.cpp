// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool conditionHolds(KeyWhen when, const KeyTarget& target)
{
    switch (when) {
    case KeyWhen::Always:
        return true;
    case KeyWhen::PanelShown:
        return target.panelShown();
    case KeyWhen::PanelShownForNew:
        return target.panelShown() && !target.updateButtonShown();
    case KeyWhen::PanelShownForChanges:
        return target.panelShown() && target.updateButtonShown();
    }
    return false;
}

} // namespace

std::optional<KeyCommand> MatchKey(int key, Qt::KeyboardModifiers modifiers, const KeyTarget& target)
{
    // Page Up and Page Down may come from the keypad; that is no modifier of its own here.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    for (const KeyBinding& binding : KeyTable) {
        if (binding.key != key || held != binding.modifier)
            continue;
        if (conditionHolds(binding.when, target) && target.available(binding.command))
            return binding.command;
    }
    return std::nullopt;
}

MainShortcuts::MainShortcuts(QWidget* window, std::unique_ptr<KeyTarget> target)
    : QObject(window), window_(window), target_(std::move(target))
{
    qApp->installEventFilter(this);
}

MainShortcuts::~MainShortcuts()
{
    qApp->removeEventFilter(this);
}

bool MainShortcuts::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const std::optional<KeyCommand> command = MatchKey(key, modifiers, *target_);
    if (!command)
        return false;
    target_->run(*command);
    return true;
}

bool MainShortcuts::aimedAtWindow(QObject* watched) const
{
    if (!window_ || !watched->isWidgetType())
        return false;
    return static_cast<QWidget*>(watched)->window() == window_;
}

bool MainShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !aimedAtWindow(watched))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key before any shortcut or access key sees it; it comes back as a key press.
        if (!MatchKey(key->key(), key->modifiers(), *target_))
            return false;
        key->accept();
        return true;
    }
    return handleKey(key->key(), key->modifiers());
}
