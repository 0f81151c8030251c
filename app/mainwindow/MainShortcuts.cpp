// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

// Page Up and Page Down may come from the keypad; that is no modifier of its own here.
bool sameKey(const KeyBinding& binding, int key, Qt::KeyboardModifiers modifiers)
{
    return binding.key == key && (modifiers & ~Qt::KeypadModifier) == binding.modifier;
}

} // namespace

bool ClaimsKey(int key, Qt::KeyboardModifiers modifiers)
{
    for (const KeyBinding& binding : KeyTable) {
        if (sameKey(binding, key, modifiers) && binding.command != KeyCommand::SelectAll)
            return true;
    }
    return false;
}

std::optional<KeyCommand> MatchKey(int key, Qt::KeyboardModifiers modifiers, const KeyTarget& target)
{
    for (const KeyBinding& binding : KeyTable) {
        if (!sameKey(binding, key, modifiers))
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

std::optional<KeyCommand> MainShortcuts::commandFor(const QObject* watched, int key,
                                                    Qt::KeyboardModifiers modifiers) const
{
    const std::optional<KeyCommand> command = MatchKey(key, modifiers, *target_);
    // Selecting the article text from the title (or any one-line field) would let the next key
    // replace the article: there Ctrl+A stays with the field. An editable combo box's text is one too.
    if (command == KeyCommand::SelectAll && qobject_cast<const QLineEdit*>(watched))
        return std::nullopt;
    return command;
}

bool MainShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !aimedAtWindow(watched))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<KeyCommand> command = commandFor(watched, key->key(), key->modifiers());
    const bool claimed = command || ClaimsKey(key->key(), key->modifiers());
    if (type == QEvent::ShortcutOverride) {
        // Claim the key before any shortcut or access key sees it; it comes back as a key press.
        if (!claimed)
            return false;
        key->accept();
        return true;
    }
    if (command)
        target_->run(*command);
    // A claimed key whose command cannot run now ends here: no control takes it as typing.
    return claimed;
}
