// SPDX-License-Identifier: MIT
// Reaches a widget inside a pane by its object name, as a screen test would: the panes keep their
// widgets to themselves.
#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

template <class T> T* widget(const QObject* parent, const char* name)
{
    T* found = parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        ADD_FAILURE() << "no widget named " << name;
    return found;
}

template <class T> T* widget(const QObject& parent, const char* name)
{
    return widget<T>(&parent, name);
}

class QAction;

// A command of a window or of its commands object, found by its key.
QAction* action(const QObject* parent, const char* name);
// Triggers the command with that key, as a click on its toolbar button or menu item would; fails
// the test when the command is missing or disabled.
void triggerAction(const QObject* parent, const char* name);
