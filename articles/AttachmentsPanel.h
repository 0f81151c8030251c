// SPDX-License-Identifier: MIT
// The attachment commands of the article panel: four picture buttons beside CbAdjunct that add,
// remove, save and view the files of the article the panel edits.
#pragma once

#include <QObject>
#include <QPixmap>

class Button;
class FrmContent;
#include <QStringList>

#include <optional>

class AttachmentsPanel : public QObject
{
    Q_OBJECT
public:
    // Viewed copies are recorded in tmpFiles (each path once) so that shutdown deletes them.
    AttachmentsPanel(FrmContent* content, QStringList* tmpFiles, QObject* parent = nullptr);

    // The button pictures: add and remove take the pictures of the toolbar's add and delete.
    void setPictures(const QPixmap& add, const QPixmap& remove);

    void CmdAdd_Click();
    void CmdRemove_Click();
    void CmdSaveTo_Click();
    void CmdView_Click();

private:
    QString title() const;
    QString articleId() const;
    // The selected file: its row and its stored name. Nothing, after telling the user to choose
    // one, when the summary line or no item is selected.
    struct Selected
    {
        qint64 rowId = 0;
        QString name;
    };
    std::optional<Selected> selectedFile() const;

    FrmContent* m_content = nullptr;
    QStringList* m_tmpFiles = nullptr;
    Button* m_cmdAdd = nullptr;    // CmdAdd
    Button* m_cmdRemove = nullptr; // CmdRemove
    Button* m_cmdSaveTo = nullptr; // CmdSaveTo
    Button* m_cmdView = nullptr;   // CmdView
};
