// SPDX-License-Identifier: MIT
#include "articles/AttachmentsPanel.h"

#include "articles/Attachments.h"
#include "articles/FrmContent.h"
#include "controls/Button.h"
#include "lib/ScrivletLib.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Filters.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellOpen.h"
#include "store/DataErrorBox.h"
#include "store/Global.h"
#include "store/StoreEvents.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QStringList>
#include <QStyle>

namespace {

// Makes a 34 by 22 button at x, y in the command column. The tip also serves as the accessible
// name, and the object name lets the button be found by name.
Button* makeButton(const char* name, const QString& tip, QWidget* column, int x, int y)
{
    auto* button = new Button(column);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setGeometry(x, y, 34, 22);
    return button;
}

// The library's open and save dialogs (flags 4, no default extension, no initial folder), asked
// in this process so that the one dialog seam answers them.
QString askFile(dialogs::FileRequest::Mode mode, QWidget* owner, const QString& fileName,
                const QString& filter, const QString& title)
{
    dialogs::FileRequest request;
    request.mode = mode;
    request.owner = owner;
    request.filters = dialogs::toQtFilters(filter);
    // Index 1 picks the first filter pair of the list.
    request.filterIndex = 1;
    request.title = title;
    request.fileName = fileName;
    request.flags = 4;
    const dialogs::FileAnswer answer = dialogs::askFileName(request);
    // A cancelled dialog gives an empty string, and every caller treats empty as "do nothing".
    return answer.accepted ? answer.path : QString();
}

QPixmap standardPicture(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(16);
}

} // namespace

AttachmentsPanel::AttachmentsPanel(FrmContent* content, QStringList* tmpFiles, QObject* parent)
    : QObject(parent), m_content(content), m_tmpFiles(tmpFiles)
{
    QWidget* column = content->commandColumn();
    // The buttons sit in two rows starting 4 pixels below the attachment list, 24 pixels apart. At
    // x 0 and 36, a 34-wide button leaves a 2-pixel gap.
    const int top = content->attachmentList()->geometry().bottom() + 4;
    m_cmdAdd = makeButton("CmdAdd", QStringLiteral("添加附件"), column, 0, top);
    m_cmdRemove = makeButton("CmdRemove", QStringLiteral("删除附件"), column, 36, top);
    m_cmdSaveTo = makeButton("CmdSaveTo", QStringLiteral("附件另存为"), column, 0, top + 24);
    m_cmdView = makeButton("CmdView", QStringLiteral("查看附件"), column, 36, top + 24);
    // These are default pictures; the header says setPictures later gives add and remove the
    // toolbar's pictures.
    setPictures(standardPicture(QStyle::SP_FileDialogNewFolder), standardPicture(QStyle::SP_TrashIcon));
    m_cmdSaveTo->setPicture(standardPicture(QStyle::SP_DialogSaveButton));
    m_cmdView->setPicture(standardPicture(QStyle::SP_FileDialogContentsView));

    connect(m_cmdAdd, &Button::Click, this, &AttachmentsPanel::CmdAdd_Click);
    connect(m_cmdRemove, &Button::Click, this, &AttachmentsPanel::CmdRemove_Click);
    connect(m_cmdSaveTo, &Button::Click, this, &AttachmentsPanel::CmdSaveTo_Click);
    connect(m_cmdView, &Button::Click, this, &AttachmentsPanel::CmdView_Click);
}

void AttachmentsPanel::setPictures(const QPixmap& add, const QPixmap& remove)
{
    m_cmdAdd->setPicture(add);
    m_cmdRemove->setPicture(remove);
}

QString AttachmentsPanel::title() const
{
    return m_content->window()->windowTitle();
}

QString AttachmentsPanel::articleId() const
{
    // The ID is read at each click, so the buttons act on whichever article the panel edits at
    // that moment.
    return m_content->editedId();
}

std::optional<AttachmentsPanel::Selected> AttachmentsPanel::selectedFile() const
{
    const QComboBox* box = m_content->attachmentList();
    const int index = box->currentIndex();
    bool known = false;
    // known stays false when the item carries no row identity. The summary line is such an item.
    const qint64 rowId = box->itemData(index, attachments::RowIdRole).toLongLong(&known);
    // This rejects index 0 (the summary) and -1 (an empty box or no selection), as well as any
    // item without an identity.
    if (index <= 0 || !known) {
        MsgBox(QStringLiteral("请选择附件！"), msgbox::Critical, title());
        return std::nullopt;
    }
    // The name comes from StoredNameRole, not from the item text, because the text has the size
    // appended.
    return Selected{rowId, box->itemData(index, attachments::StoredNameRole).toString()};
}

void AttachmentsPanel::CmdAdd_Click()
{
    const QString path = askFile(dialogs::FileRequest::Mode::Open, m_content->window(), QString(),
                                 QStringLiteral("所有文件|*.*"), QStringLiteral("打开"));
    if (path.isEmpty())
        return;
    // The size is checked before anything is read from the file.
    if (QFileInfo(path).size() > attachments::sizeLimit()) {
        MsgBox(QStringLiteral("文件大小超过附件大小！"), msgbox::Critical, title());
        return;
    }
    bool added = false;
    // When RunDataCommand returns false, neither the success nor the failure message follows.
    if (!RunDataCommand([&] { added = AddAttachment(articleId(), path, m_content->attachmentList()); },
                        title()))
        return;
    // Per the header, false means the article already holds a file of that name, in any letter
    // case, and that length.
    if (added) {
        MsgBox(QStringLiteral("添加附件成功！"), msgbox::Information, title());
    } else {
        MsgBox(QStringLiteral("添加附件失败！"), msgbox::Critical, title());
    }
}

void AttachmentsPanel::CmdRemove_Click()
{
    // The row is taken before the question: the answer is about the file the question names.
    const std::optional<Selected> file = selectedFile();
    if (!file)
        return;
    // The question names the file by its display name. The row chosen before the question is the
    // one deleted.
    if (MsgBox(QStringLiteral("你确认要删除附件“%1”吗？").arg(attachments::displayName(file->name)),
               msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, title()) != msgbox::Yes)
        return;
    bool removed = false;
    if (!RunDataCommand(
            [&] { removed = RemoveAttachmentRow(articleId(), file->rowId, m_content->attachmentList()); },
            title()))
        return;
    if (removed) {
        MsgBox(QStringLiteral("附件删除成功！"), msgbox::Information, title());
    } else {
        MsgBox(QStringLiteral("附件删除失败！"), msgbox::Critical, title());
    }
}

void AttachmentsPanel::CmdSaveTo_Click()
{
    const std::optional<Selected> file = selectedFile();
    if (!file)
        return;
    const QString& name = file->name;
    _Scrivlet& lib = Global::Lib();
    const QString ext = lib.GetFileExt(name);
    QString description;
    if (!ext.isEmpty()) {
        // Two lookups are made: the extension's key yields a type name, then the type's key yields
        // the description shown in the filter.
        const QString type =
            lib.GetExtType(QStringLiteral("SOFTWARE\\Classes\\") + ext + QStringLiteral("\\"));
        if (!type.isEmpty())
            description = lib.GetExtType(QStringLiteral("SOFTWARE\\Classes\\") + type + QStringLiteral("\\"));
    }
    // Filters are description|pattern pairs. For ext ".pdf" with description "PDF Document", this
    // gives "PDF Document (*.pdf)|*.pdf|所有文件 (*.*)|*.*".
    const QString filter = description.isEmpty()
                               ? QStringLiteral("所有文件 (*.*)|*.*")
                               : description + QStringLiteral(" (*") + ext + QStringLiteral(")|*") + ext +
                                     QStringLiteral("|所有文件 (*.*)|*.*");
    // The stored name is data: the dialog starts with a plain file name, never a path.
    const QString target = askFile(dialogs::FileRequest::Mode::Save, m_content->window(),
                                   attachments::safeBaseName(name), filter, QStringLiteral("另存为"));
    if (target.isEmpty())
        return;
    bool saved = false;
    if (!RunDataCommand([&] { saved = SaveAttachmentRow(articleId(), target, file->rowId); }, title()))
        return;
    if (saved) {
        // The exit offers a backup after a copy was saved too.
        StoreEvents::changed();
        MsgBox(QStringLiteral("附件另存为成功！"), msgbox::Information, title());
    } else {
        MsgBox(QStringLiteral("附件另存为失败！"), msgbox::Critical, title());
    }
}

void AttachmentsPanel::CmdView_Click()
{
    const std::optional<Selected> file = selectedFile();
    if (!file)
        return;
    // Viewed copies go to a private folder of this run, never to a predictable shared path.
    const QString folder = attachments::viewFolder();
    if (folder.isEmpty()) {
        MsgBox(QStringLiteral("无法建立临时文件夹，不能查看附件。"), msgbox::Critical, title());
        return;
    }
    // The stored name is reduced to a plain file name, so the copy stays inside the private
    // folder.
    const QString path = folder + QLatin1Char('/') + attachments::safeBaseName(file->name);
    bool saved = false;
    // A failed or refused save stops here, before anything is opened.
    if (!RunDataCommand([&] { saved = SaveAttachmentRow(articleId(), path, file->rowId); }, title()) ||
        !saved)
        return;
    ShellOpen(path);
    // The path is recorded once so shutdown deletes it. Viewing the same file again overwrites the
    // same path without listing it twice.
    if (m_tmpFiles && !m_tmpFiles->contains(path))
        m_tmpFiles->append(path);
}
