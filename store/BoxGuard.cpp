// SPDX-License-Identifier: MIT
#include "store/BoxGuard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

BoxGuard::BoxGuard(QLineEdit* box, bool digits) : QObject(box), m_digits(digits) {}

void BoxGuard::noPaste(QLineEdit* box)
{
    install(box, false);
}

void BoxGuard::digitsOnly(QLineEdit* box)
{
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    // Text that does not come from the keyboard (an input method) is held to digits as well.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    install(box, true);
}

void BoxGuard::install(QLineEdit* box, bool digits)
{
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
    box->installEventFilter(new BoxGuard(box, digits));
}

// Whether a digits-only box lets the key through: a digit, or a key that edits or moves.
bool BoxGuard::typesOrEdits(const QKeyEvent& key)
{
    const QString text = key.text();
    // Keys without a character (arrows, Delete) edit as usual; Tab moves on, Escape closes.
    const int code = key.key();
    if (text.isEmpty() || code == Qt::Key_Backspace || code == Qt::Key_Tab || code == Qt::Key_Backtab ||
        code == Qt::Key_Escape || key.matches(QKeySequence::Copy))
        return true;
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
}

bool BoxGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
        if (m_digits && event->type() == QEvent::KeyPress && !typesOrEdits(*key))
            return true;
        break;
    }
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
