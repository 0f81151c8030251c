// SPDX-License-Identifier: MIT
// Input rules for the text boxes of the password and options dialogs.
#pragma once

#include <QObject>

class QLineEdit;

// Nothing can be pasted into the box: the paste keys and the right and middle mouse buttons do
// nothing, no context menu opens and nothing can be dropped. The clipboard keeps its text.
class PasteGuard : public QObject
{
    Q_OBJECT
public:
    static void install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

// Only the digits 0 to 9, Backspace and Ctrl+C type into the box (Ctrl+V is let through to the
// paste guard, which stops it); every other character is dropped. Includes the paste guard.
class DigitsOnly : public QObject
{
    Q_OBJECT
public:
    static void install(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
