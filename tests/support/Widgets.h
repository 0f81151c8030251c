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
