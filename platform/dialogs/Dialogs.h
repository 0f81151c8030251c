// SPDX-License-Identifier: MIT
// The file, colour and choice dialogs. Every request goes through this one seam: a test sets the next
// answer beforehand and no dialog opens. Under tests (SCRIVORA_TEST=1) a request without a
// prepared answer aborts the test program with a message instead of waiting for a person.
//
// The answer hooks are exported so that a test reaches the same seam that a shared library
// linking this code uses.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace dialogs {

// Option bits of the platform's file dialogs that have a meaning here.
inline constexpr qint32 OverwritePrompt = 0x2;
inline constexpr qint32 FileMustExist = 0x1000;

struct FileRequest
{
    // Folder: choose an existing folder (filters, extension and flags do not apply).
    enum class Mode { Open, Save, Folder } mode = Mode::Open;
    QWidget* owner = nullptr;
    QStringList filters; // Qt name filters, see toQtFilters
    int filterIndex = 0; // 1-based; 0 or out of range selects the first filter
    QString title;
    QString defaultExt;
    QString initialDir;
    QString fileName; // name shown at the start
    qint32 flags = 0;
};

struct FileAnswer
{
    bool accepted = false;
    QString path;
    int filterIndex = 0; // 1-based index of the filter in use when the user confirmed
};

struct ColorRequest
{
    QWidget* owner = nullptr;
    QColor initial;
    QList<QColor> customColors;
};

struct ColorAnswer
{
    bool accepted = false;
    QColor color;
};

// A small form of editable drop-down lists: each takes a name offered or one typed anew.
struct ChoiceField
{
    QString label;
    QStringList options;
    QString text; // shown at the start
    // When given, the options are made anew from the text of the field before it whenever that
    // changes (the sub-categories of the category chosen).
    std::function<QStringList(const QString& before)> optionsAfter;
};

struct ChoiceRequest
{
    QWidget* owner = nullptr;
    QString title;
    QString prompt;
    QList<ChoiceField> fields;
};

struct ChoiceAnswer
{
    bool accepted = false;
    QStringList texts; // one per field, trimmed
};

FileAnswer askFileName(const FileRequest& request);
ChoiceAnswer askChoices(const ChoiceRequest& request);
ColorAnswer askColor(const ColorRequest& request);

// Test hooks: the next request of that kind takes this answer and opens no dialog.
Q_DECL_EXPORT void setNextFileName(const QString& path, int filterIndex = 1);
Q_DECL_EXPORT void setNextFileCancel();
Q_DECL_EXPORT void setNextColor(const QColor& color);
Q_DECL_EXPORT void setNextColorCancel();
Q_DECL_EXPORT void setNextChoices(const QStringList& texts);
Q_DECL_EXPORT void setNextChoicesCancel();
Q_DECL_EXPORT std::optional<ChoiceRequest> lastChoiceRequest();
// The most recent requests, so a test can check what would have been shown.
Q_DECL_EXPORT std::optional<FileRequest> lastFileRequest();
Q_DECL_EXPORT std::optional<ColorRequest> lastColorRequest();
// Forgets prepared answers and recorded requests.
Q_DECL_EXPORT void resetSeam();

} // namespace dialogs
