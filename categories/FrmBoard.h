// SPDX-License-Identifier: MIT
#pragma once

#include "categories/CategoryModel.h"

#include <QDialog>

class Button;
class QGroupBox;
class QLabel;
class QLineEdit;

// The name dialog of a category or sub-category, in add or edit mode: the caller gives the kind,
// the mode and the captions, the sub-category's category ID and the old name where they apply, then
// shows it modally.
class FrmBoard : public QDialog
{
    Q_OBJECT
public:
    enum class NameKind { Category, SubCategory };
    enum class DialogMode { Add, Edit };

    FrmBoard(const CategoryViews& views, NameKind kind, DialogMode mode, const QString& caption,
             const QString& okCaption, QWidget* parent = nullptr);

    // The ID the command works on: the category of a new sub-category, or the renamed one's.
    void setClassId(const QString& id) { m_classTag = id; }
    // The name to edit, selected whole.
    void setName(const QString& name);

    void CmdClass_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(const QString& message);

    CategoryViews views_;
    QGroupBox* m_fraClass = nullptr;            // Fra_Class
    QLabel* m_label1 = nullptr;                 // Label1
    QLineEdit* m_txtName = nullptr;             // Txt_Name
    Button* m_cmdClass[2] = {nullptr, nullptr}; // CmdClass
    NameKind m_kind = NameKind::Category;       // the form's tag
    QString m_classTag;                         // the tag of Fra_Class
    DialogMode m_mode = DialogMode::Add;        // the tag of Txt_Name
};
