// SPDX-License-Identifier: MIT
// Controls carry a free text "Tag" (the identifier of the shown article, the last sorted column);
// it is kept as a dynamic property so any widget can hold one.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

inline QString Tag(const QObject* object)
{
    return object ? object->property("Tag").toString() : QString();
}

inline void SetTag(QObject* object, const QString& tag)
{
    if (object)
        object->setProperty("Tag", tag);
}
