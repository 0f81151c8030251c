// SPDX-License-Identifier: MIT
#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/Filters.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {
namespace {

// Shared by the ask functions and the test hooks. The next* members hold prepared answers, each
// used once. The last* members hold the most recent request of each kind until resetSeam.
struct Seam
{
    std::optional<FileAnswer> nextFile;
    std::optional<ColorAnswer> nextColor;
    std::optional<FileRequest> lastFile;
    std::optional<ColorRequest> lastColor;
    std::optional<ChoiceAnswer> nextChoice;
    std::optional<ChoiceRequest> lastChoice;
};

Seam& seam()
{
    static Seam instance;
    return instance;
}

// Nobody can answer a dialog in a test or on the offscreen platform; waiting would hang forever.
void refuseToBlock(const char* what)
{
    // Example: with SCRIVORA_TEST=1, or on the offscreen platform, qFatal ends the process before
    // exec() could block.
    if (qEnvironmentVariable("SCRIVORA_TEST") == QLatin1String("1") ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        qFatal("%s dialog requested in a test without a prepared answer", what);
}

FileAnswer runFileDialog(const FileRequest& request)
{
    QFileDialog dialog(request.owner, request.title, request.initialDir);
    // Folder mode uses only the owner, title and initial folder. An accepted answer always reports
    // filter index 1.
    if (request.mode == FileRequest::Mode::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        FileAnswer answer;
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            answer = FileAnswer{true, dialog.selectedFiles().first(), 1};
        return answer;
    }
    const bool open = request.mode == FileRequest::Mode::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile applies only when opening with FileMustExist; saving always accepts any name.
    dialog.setFileMode(open && (request.flags & FileMustExist) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    // Qt asks before overwriting by default; that question is turned off unless OverwritePrompt is
    // set.
    if (!open && !(request.flags & OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // With details hidden, the dialog reports the selected filter without its patterns, and
    // filterPosition's second pass matches that form.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        const int index = request.filterIndex;
        // Example: with three filters, filterIndex 2 selects filters[1], while 0 or 5 selects
        // filters[0].
        dialog.selectNameFilter(
            request.filters.value(index >= 1 && index <= request.filters.size() ? index - 1 : 0));
    }
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    FileAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = dialog.selectedFiles().first();
    answer.filterIndex = filterPosition(request.filters, dialog.selectedNameFilter());
    // 0 means no filter matched, or there were no filters; it becomes 1, so an accepted answer
    // always carries a 1-based index.
    if (answer.filterIndex == 0)
        answer.filterIndex = 1;
    return answer;
}

ColorAnswer runColorDialog(const ColorRequest& request)
{
    // QColorDialog's custom colours are global, so they stay set for later colour dialogs. Colours
    // beyond customCount() are ignored.
    for (int i = 0; i < request.customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, request.customColors[i]);
    QColorDialog dialog(request.initial, request.owner);
    ColorAnswer answer;
    if (dialog.exec() == QDialog::Accepted) {
        answer.accepted = true;
        answer.color = dialog.selectedColor();
    }
    return answer;
}

ChoiceAnswer runChoiceDialog(const ChoiceRequest& request)
{
    // Every widget below is created with the dialog as its parent and is freed with it when this
    // function returns.
    QDialog dialog(request.owner);
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    if (!request.prompt.isEmpty())
        layout->addWidget(new QLabel(request.prompt, &dialog));
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QList<QComboBox*> boxes;
    for (const ChoiceField& field : request.fields) {
        auto* box = new QComboBox(&dialog);
        // Editable with NoInsert: a typed name is returned in the answer but is not added to the
        // list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(240);
        box->addItems(field.options);
        box->setCurrentText(field.text);
        // On the first field optionsAfter is ignored, since no field comes before it.
        if (field.optionsAfter && !boxes.isEmpty()) {
            QComboBox* before = boxes.back();
            QObject::connect(before, &QComboBox::currentTextChanged, box,
                             [box, make = field.optionsAfter](const QString& text) {
                                 // clear() also empties the current text, so the typed text is
                                 // saved first and restored after the refill. Example: choosing
                                 // "Poetry" in the field before refills this box with
                                 // make("Poetry").
                                 const QString typed = box->currentText();
                                 box->clear();
                                 box->addItems(make(text.trimmed()));
                                 box->setCurrentText(typed);
                             });
        }
        form->addRow(field.label, box);
        boxes << box;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    ChoiceAnswer answer;
    // Cancel gives accepted false and no texts.
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.accepted = true;
    for (const QComboBox* box : boxes)
        answer.texts << box->currentText().trimmed();
    return answer;
}

} // namespace

ChoiceAnswer askChoices(const ChoiceRequest& request)
{
    Seam& s = seam();
    // The request is recorded before the prepared answer is checked, so a test can inspect it in
    // either case.
    s.lastChoice = request;
    if (s.nextChoice) {
        const ChoiceAnswer answer = *s.nextChoice;
        // The prepared answer is cleared, so the next request needs a new one or opens a real
        // dialog.
        s.nextChoice.reset();
        return answer;
    }
    refuseToBlock("Choice");
    return runChoiceDialog(request);
}

void setNextChoices(const QStringList& texts)
{
    seam().nextChoice = ChoiceAnswer{true, texts};
}

void setNextChoicesCancel()
{
    // A cancel is a prepared answer like any other: it is used once and opens no dialog.
    seam().nextChoice = ChoiceAnswer{};
}

std::optional<ChoiceRequest> lastChoiceRequest()
{
    return seam().lastChoice;
}

FileAnswer askFileName(const FileRequest& request)
{
    Seam& s = seam();
    s.lastFile = request;
    if (s.nextFile) {
        const FileAnswer answer = *s.nextFile;
        s.nextFile.reset();
        return answer;
    }
    refuseToBlock("File");
    return runFileDialog(request);
}

ColorAnswer askColor(const ColorRequest& request)
{
    Seam& s = seam();
    s.lastColor = request;
    if (s.nextColor) {
        const ColorAnswer answer = *s.nextColor;
        s.nextColor.reset();
        return answer;
    }
    refuseToBlock("Colour");
    return runColorDialog(request);
}

void setNextFileName(const QString& path, int filterIndex)
{
    // An answer prepared here is accepted, and its filter index defaults to 1.
    seam().nextFile = FileAnswer{true, path, filterIndex};
}

void setNextFileCancel()
{
    seam().nextFile = FileAnswer{};
}

void setNextColor(const QColor& color)
{
    seam().nextColor = ColorAnswer{true, color};
}

void setNextColorCancel()
{
    // An answer that is not accepted; the default QColor it carries is invalid.
    seam().nextColor = ColorAnswer{};
}

std::optional<FileRequest> lastFileRequest()
{
    return seam().lastFile;
}

std::optional<ColorRequest> lastColorRequest()
{
    return seam().lastColor;
}

void resetSeam()
{
    // Assigning a fresh Seam clears all six prepared answers and recorded requests at once.
    seam() = Seam{};
}

} // namespace dialogs
