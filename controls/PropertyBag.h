// SPDX-License-Identifier: MIT
// The saved properties of a control: a set of named values that a form stores and hands back when
// the control is loaded again.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class PropertyBag
{
public:
    // Answers the saved value, or defaultValue when the set holds no entry of that name. Names match
    // regardless of letter case, as saved sets written by hand or by older versions may differ.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;

    // Stores the value; a value equal to defaultValue is not written, so that the default can change
    // later without rewriting every saved set. Any earlier entry of the name is dropped either way.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});

    bool contains(const QString& name) const;
    // The names asked for and stored, in the order it happened (a control's load and save order).
    QStringList readOrder() const { return m_reads; }
    QStringList writeOrder() const { return m_writes; }
    QStringList names() const { return m_values.keys(); }
    void clear() { m_values.clear(); }

private:
    QMap<QString, QVariant>::const_iterator find(const QString& name) const;

    QMap<QString, QVariant> m_values;
    mutable QStringList m_reads;
    QStringList m_writes;
};
