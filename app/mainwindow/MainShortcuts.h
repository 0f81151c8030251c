// SPDX-License-Identifier: MIT
// The main window's keyboard commands. The window sees these keys before any of its controls: a
// focused text box does not keep Ctrl+A, Ctrl+P or Ctrl+N for itself, and a button's own access
// key does not run its command a second time.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

enum class KeyCommand {
    Print,           // print preview of the shown article
    SelectAll,       // the whole text of the article
    PreviousArticle, // the article before in the list
    NextArticle,     // the article after in the list
    Back,            // back to the list
    Delete,          // delete the shown article
    Add,             // save the new article
    Update,          // save the changes
    PreviousPage,
    NextPage,
    FirstPage,
    LastPage,
    Search,
};

// When a key is listened to at all.
enum class KeyWhen {
    Always,
    PanelShown,           // the article panel covers the list
    PanelShownForNew,     // ... and shows the add button, not the update button
    PanelShownForChanges, // ... and shows the update button
};

struct KeyBinding
{
    int key;                       // Qt::Key
    Qt::KeyboardModifier modifier; // held alone with the key
    KeyWhen when;
    KeyCommand command;
};

inline constexpr std::array<KeyBinding, 13> KeyTable{{
    {Qt::Key_V, Qt::AltModifier, KeyWhen::PanelShown, KeyCommand::Print},
    {Qt::Key_A, Qt::ControlModifier, KeyWhen::PanelShown, KeyCommand::SelectAll},
    {Qt::Key_P, Qt::AltModifier, KeyWhen::PanelShown, KeyCommand::PreviousArticle},
    {Qt::Key_N, Qt::AltModifier, KeyWhen::PanelShown, KeyCommand::NextArticle},
    {Qt::Key_B, Qt::AltModifier, KeyWhen::PanelShown, KeyCommand::Back},
    {Qt::Key_D, Qt::AltModifier, KeyWhen::PanelShown, KeyCommand::Delete},
    {Qt::Key_A, Qt::AltModifier, KeyWhen::PanelShownForNew, KeyCommand::Add},
    {Qt::Key_U, Qt::AltModifier, KeyWhen::PanelShownForChanges, KeyCommand::Update},
    {Qt::Key_P, Qt::ControlModifier, KeyWhen::Always, KeyCommand::PreviousPage},
    {Qt::Key_N, Qt::ControlModifier, KeyWhen::Always, KeyCommand::NextPage},
    {Qt::Key_PageUp, Qt::AltModifier, KeyWhen::Always, KeyCommand::FirstPage},
    {Qt::Key_PageDown, Qt::AltModifier, KeyWhen::Always, KeyCommand::LastPage},
    {Qt::Key_F, Qt::AltModifier, KeyWhen::Always, KeyCommand::Search},
}};

// What the keys ask of the window.
class KeyTarget
{
public:
    virtual ~KeyTarget() = default;
    virtual bool panelShown() const = 0;
    virtual bool updateButtonShown() const = 0;
    // The command's control takes a click now (enabled, and shown where hiding it withdraws it).
    virtual bool available(KeyCommand command) const = 0;
    virtual void run(KeyCommand command) = 0;
};

// The command that a key with these modifiers names, if its condition holds now.
std::optional<KeyCommand> MatchKey(int key, Qt::KeyboardModifiers modifiers, const KeyTarget& target);
// True when the table names this key with these modifiers, whatever its condition: while the window
// has the focus such a key belongs to the window, and a command that cannot run now does nothing
// rather than reach a text box as typing. Ctrl+A is not claimed so: without its command it is the
// focused control's own select-all.
bool ClaimsKey(int key, Qt::KeyboardModifiers modifiers);

// Watches the keys aimed at `window` or any of its controls and runs the matching commands.
class MainShortcuts : public QObject
{
    Q_OBJECT
public:
    MainShortcuts(QWidget* window, std::unique_ptr<KeyTarget> target);
    ~MainShortcuts() override;

    // One key, as the window would see it: true when a command ran.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool aimedAtWindow(QObject* watched) const;
    // The command for a key aimed at `watched`: in a one-line field Ctrl+A selects that field.
    std::optional<KeyCommand> commandFor(const QObject* watched, int key,
                                         Qt::KeyboardModifiers modifiers) const;

    QPointer<QWidget> window_;
    std::unique_ptr<KeyTarget> target_;
};
