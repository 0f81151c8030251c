// SPDX-License-Identifier: MIT
// Input rules for the text boxes of the password and options dialogs.
#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;

// One event filter per box. Every guarded box takes nothing pasted: the paste keys and the right
// and middle mouse buttons do nothing, no context menu opens and nothing can be dropped; the
// clipboard keeps its text. A digits-only box also drops every typed character but the digits
// 0 to 9 (Backspace, Tab, Escape, Ctrl+C and keys without a character work as usual).
class BoxGuard : public QObject
{
    Q_OBJECT
public:
    static void noPaste(QLineEdit* box);
    static void digitsOnly(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BoxGuard(QLineEdit* box, bool digits);
    static void install(QLineEdit* box, bool digits);
    static bool typesOrEdits(const QKeyEvent& key);

    bool m_digits;
};
