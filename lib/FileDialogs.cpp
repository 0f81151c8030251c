// SPDX-License-Identifier: MIT
// The file and colour dialogs.
#include "lib/Scrivlet.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Filters.h"
#include "platform/ui/Units.h"
#include "platform/ui/Window.h"

#include <QWidget>

namespace {

// Text handed to the platform ends at its first NUL.
QString cutAtNul(const QString& text)
{
    // section(NUL, 0, 0) keeps what comes before the first NUL, so "a\0b" gives "a"; text without
    // a NUL comes back whole.
    return text.section(QChar(u'\0'), 0, 0);
}

// Shared by ShowOpen and ShowSave. It packs the arguments into one request, cutting each text at
// its first NUL, and writes the chosen filter back into filterIndex only when the user accepts.
QString askFile(dialogs::FileRequest::Mode mode, WId hWnd, const QString& fileName, qint32 flags,
                const QString& filter, qint16& filterIndex, const QString& title, const QString& defaultExt,
                const QString& initDir)
{
    dialogs::FileRequest request;
    request.mode = mode;
    request.owner = FindWindow(hWnd);
    // The filter goes through toQtFilters instead of cutAtNul.
    request.filters = dialogs::toQtFilters(filter);
    request.filterIndex = filterIndex;
    request.title = cutAtNul(title);
    request.defaultExt = cutAtNul(defaultExt);
    request.initialDir = cutAtNul(initDir);
    request.fileName = cutAtNul(fileName);
    request.flags = flags;

    const dialogs::FileAnswer answer = dialogs::askFileName(request);
    // On cancel the result is empty and filterIndex keeps the value the caller passed.
    if (!answer.accepted)
        return QString();
    filterIndex = qint16(answer.filterIndex);
    return cutAtNul(answer.path);
}

} // namespace

QString Scrivlet::ShowOpen(WId hWnd, qint32 Flags, const QString& Filter, qint16& FilterIndex,
                           const QString& DialogTitle, const QString& DefaultExt, const QString& InitDir)
{
    // Open has no starting file name, so an empty one is passed.
    return askFile(dialogs::FileRequest::Mode::Open, hWnd, QString(), Flags, Filter, FilterIndex, DialogTitle,
                   DefaultExt, InitDir);
}

QString Scrivlet::ShowSave(WId hWnd, const QString& FileName, qint32 Flags, const QString& Filter,
                           qint16& FilterIndex, const QString& DialogTitle, const QString& DefaultExt,
                           const QString& InitDir)
{
    return askFile(dialogs::FileRequest::Mode::Save, hWnd, FileName, Flags, Filter, FilterIndex, DialogTitle,
                   DefaultExt, InitDir);
}

bool Scrivlet::ShowColor(WId hWnd, quint32& Color)
{
    dialogs::ColorRequest request;
    request.owner = FindWindow(hWnd);
    // The dialog always starts at colour 0, whatever Color holds on entry.
    request.initial = units::toQColor(0);
    // Sixteen white custom colours, made afresh for each call.
    for (int i = 0; i < 16; ++i)
        request.customColors.append(units::toQColor(0xFFFFFF));

    const dialogs::ColorAnswer answer = dialogs::askColor(request);
    // Cancel also writes 0, so a chosen colour 0 and a cancel differ only in the return value.
    Color = answer.accepted ? units::toBgr(answer.color) : 0;
    return answer.accepted;
}
