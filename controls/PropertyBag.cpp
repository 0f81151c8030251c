// SPDX-License-Identifier: MIT
#include "controls/PropertyBag.h"

// An exact match is tried first through the map's ordered lookup; only then are all keys scanned,
// and the first key in sorted order that equals the name ignoring case wins.
QMap<QString, QVariant>::const_iterator PropertyBag::find(const QString& name) const
{
    auto it = m_values.constFind(name);
    if (it != m_values.cend())
        return it;
    for (it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    }
    return m_values.cend();
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    // The name is recorded even when no entry exists, so readOrder lists every request, found or
    // not.
    m_reads << name;
    const auto it = find(name);
    return it == m_values.cend() ? defaultValue : it.value();
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    m_writes << name;
    // Every entry whose name differs only in letter case is removed, so at most one spelling of a
    // name remains.
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = m_values.erase(it);
        else
            ++it;
    }
    // An invalid defaultValue never matches, so without a default the value is always stored.
    if (defaultValue.isValid() && value == defaultValue)
        return;
    m_values.insert(name, value);
}

bool PropertyBag::contains(const QString& name) const
{
    return find(name) != m_values.cend();
}
