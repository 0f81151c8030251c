// SPDX-License-Identifier: MIT
#include "store/BoxGuard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

void PasteGuard::install(QLineEdit* box)
{
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
    box->installEventFilter(new PasteGuard(box));
}

bool PasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The middle button pastes the selection on X11; the right one would open the menu.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::MiddleButton || button == Qt::RightButton)
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DigitsOnly::install(QLineEdit* box)
{
    PasteGuard::install(box);
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    // Text that does not come from the keyboard (an input method) is held to digits as well.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->installEventFilter(new DigitsOnly(box));
}

bool DigitsOnly::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without a character (arrows, Delete) edit as usual; Tab moves on, Escape closes.
    const int code = key->key();
    if (text.isEmpty() || code == Qt::Key_Backspace || code == Qt::Key_Tab || code == Qt::Key_Backtab ||
        code == Qt::Key_Escape || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste))
        return false;
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9')
        return false;
    return true;
}
