// SPDX-License-Identifier: MIT
#include "Widgets.h"

#include <QAction>

QAction* action(const QObject* parent, const char* name)
{
    return widget<QAction>(parent, name);
}

void triggerAction(const QObject* parent, const char* name)
{
    QAction* found = action(parent, name);
    // A missing command was already reported as a failure inside widget(), so the function just
    // returns without adding a second one.
    if (!found)
        return;
    if (!found->isEnabled()) {
        ADD_FAILURE() << "command " << name << " is disabled";
        return;
    }
    found->trigger();
}
