// SPDX-License-Identifier: MIT
#include "store/Settings.h"

Settings& Settings::instance()
{
    static Settings settings;
    return settings;
}

void Settings::setPageSize(int size)
{
    // A size of 0 becomes 30. If the size is already 30, nothing is emitted.
    const int next = size >= 1 ? size : DefaultPageSize;
    if (next == m_pageSize)
        return;
    // The old value is kept so the signal can carry it beside the new one.
    const int previous = m_pageSize;
    m_pageSize = next;
    Q_EMIT pageSizeChanged(next, previous);
}

void Settings::setFileSizeLimit(qint64 bytes)
{
    const qint64 next = bytes > 0 ? bytes : DefaultFileSizeLimit;
    if (next == m_fileSizeLimit)
        return;
    m_fileSizeLimit = next;
    Q_EMIT fileSizeLimitChanged(next);
}

void Settings::reset()
{
    // Going through the setters means only a value that actually differs from its default emits a
    // signal.
    setPageSize(DefaultPageSize);
    setFileSizeLimit(DefaultFileSizeLimit);
}
