// SPDX-License-Identifier: MIT
// The user's settings that the program reads while it runs: how many articles a list page holds
// ("MAX_RECORD" in Config.ini) and how large an attachment may be ("FileSize"). The start sequence
// sets them from Config.ini and the options dialog when the user changes them; every reader asks
// this one object, and a reader that must follow a change (the list's paging) listens to its signals.
#pragma once

#include <QObject>

class Settings : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultPageSize = 30;
    static constexpr qint64 DefaultFileSizeLimit = 10240000;

    static Settings& instance();

    // Articles per list page; always at least 1.
    int pageSize() const { return m_pageSize; }
    // Largest attachment in bytes; always above 0.
    qint64 fileSizeLimit() const { return m_fileSizeLimit; }

    // A value out of range (a page size below 1, a limit of 0 or less) stands for the default.
    // The signal goes out only when the value really changes.
    void setPageSize(int size);
    void setFileSizeLimit(qint64 bytes);
    // Both back to their defaults, as before Config.ini is read.
    void reset();

Q_SIGNALS:
    void pageSizeChanged(int size, int previous);
    void fileSizeLimitChanged(qint64 bytes);

private:
    Settings() = default;

    int m_pageSize = DefaultPageSize;
    qint64 m_fileSizeLimit = DefaultFileSizeLimit;
};
